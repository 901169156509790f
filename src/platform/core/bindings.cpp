/*
 * Looks up behaviour types and their bindings by name, and parses whole-number arguments for
 * operations. BehaviourTypes leads from a type name to an entry that can attach the behaviour and
 * holds its BindingTable. attach() and table() share entry(), which throws on an unknown name,
 * while table_of() and the table's own lookups answer null instead.
 */
#include "platform/core/bindings.h"

#include <cxxabi.h>

#include <charconv>
#include <cstdlib>

#include "platform/engine.h"

namespace platform {

SceneObject* resolve_for(const Behaviour& behaviour, ObjectHandle handle) {
    return behaviour.engine().resolve(handle);
}

const BindingTable::Field* BindingTable::field(std::string_view name) const {
    for (const auto& f : fields_) {
        if (f.name == name) {
            return &f;
        }
    }
    return nullptr;
}

const BindingTable::Operation* BindingTable::operation(std::string_view name) const {
    for (const auto& op : operations_) {
        if (op.name == name) {
            return &op;
        }
    }
    return nullptr;
}

int whole_number(const std::string& text, const std::string& operation) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12x" gives 12 with end short of
    // the text, and the last test rejects it. Numbers too large for an int set error; "-5" passes,
    // but "+5" and leading spaces do not.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        throw BindingError("operation " + operation + " takes a whole number, not \"" + text + "\"");
    }
    return value;
}

std::string demangled_type_name(const std::type_info& type) {
    int status = 0;
    // The demangler returns a malloc'd buffer, so it must go back through std::free; when it
    // fails, the raw type name is used below.
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     &std::free);
    std::string text = status == 0 && name ? std::string(name.get()) : std::string(type.name());
    // "platform::TextLabel" reads better as "TextLabel" in a layout's error.
    if (const auto colon = text.rfind("::"); colon != std::string::npos) {
        text.erase(0, colon + 2);
    }
    return text;
}

const BehaviourTypes::Entry& BehaviourTypes::entry(std::string_view name) const {
    const auto it = by_name_.find(name);
    if (it == by_name_.end()) {
        throw BindingError("no behaviour type is called \"" + std::string(name) + "\"");
    }
    return *it->second;
}

Behaviour& BehaviourTypes::attach(std::string_view name, SceneObject& object) const {
    return entry(name).attach(object);
}

const BindingTable& BehaviourTypes::table(std::string_view name) const {
    return entry(name).table;
}

const BindingTable* BehaviourTypes::table_of(const Behaviour& behaviour) const {
    // typeid on a polymorphic reference gives the object's dynamic type, so a derived class gets
    // null unless it is registered itself, even when its base is.
    const auto it = by_type_.find(std::type_index(typeid(behaviour)));
    return it == by_type_.end() ? nullptr : &it->second->table;
}

std::vector<std::string> BehaviourTypes::names() const {
    std::vector<std::string> out;
    out.reserve(by_name_.size());
    for (const auto& [name, entry] : by_name_) {
        out.push_back(name);
    }
    return out;
}

}  // namespace platform
