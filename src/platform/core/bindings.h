#pragma once
// What a behaviour shows to layout files by name: the scene references a builder sets from the
// scene's objects, and the operations buttons call. A behaviour type describes itself once, in a
// static function of its own:
//
//     static void bindings(platform::Bindings<cls_Menu_X>& b) {
//         b.field("g_lblVersion", &cls_Menu_X::g_lblVersion)
//          .operation("mtd_Boton_Play", &cls_Menu_X::mtd_Boton_Play)
//          .operation("mtd_SeleccionEvento", &cls_Menu_X::mtd_SeleccionEvento);  // takes a text
//     }
//
// and a BehaviourTypes registry turns that into a BindingTable the builder and the automation
// driver read. Nothing here knows layouts or files.
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/component.h"
#include "platform/core/object_handle.h"
#include "platform/core/scene_object.h"

namespace platform {

// A name that a behaviour type does not have, or an object without the component a field wants.
class BindingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A layout's argument read as a whole number; BindingError naming the operation otherwise.
int whole_number(const std::string& text, const std::string& operation);

// The object behind a handle, in the engine of a behaviour.
SceneObject* resolve_for(const Behaviour& behaviour, ObjectHandle handle);

class BindingTable {
  public:
    struct Field {
        std::string name;
        // What the field refers to: "object", "objects" (a list) or a component type's name.
        std::string kind;
        // Sets the field from an object; throws BindingError when the object lacks the component.
        std::function<void(Behaviour&, SceneObject&)> set;
        // The object the field refers to now (the first one for a list); nullptr when unset or gone.
        std::function<SceneObject*(Behaviour&)> get;
    };
    struct Operation {
        std::string name;
        bool takes_argument = false;
        std::function<void(Behaviour&, const std::string&)> call;
    };

    const std::string& type_name() const { return type_name_; }
    const Field* field(std::string_view name) const;
    const Operation* operation(std::string_view name) const;
    const std::vector<Field>& fields() const { return fields_; }
    const std::vector<Operation>& operations() const { return operations_; }

  private:
    template <class C>
    friend class Bindings;
    friend class BehaviourTypes;

    std::string type_name_;
    std::vector<Field> fields_;
    std::vector<Operation> operations_;
};

template <class C>
class Bindings {
  public:
    explicit Bindings(BindingTable& table) : table_(table) {}

    // Members may be the type's own or a base class's.
    template <class B>
        requires std::is_base_of_v<B, C>
    Bindings& field(std::string name, ObjectHandle B::*member) {
        table_.fields_.push_back({std::move(name), "object",
                                  [member](Behaviour& b, SceneObject& o) { self(b).*member = o.handle(); },
                                  [member](Behaviour& b) { return resolve_for(b, self(b).*member); }});
        return *this;
    }
    // A list field takes one object per binding, in the order the layout names them.
    template <class B>
        requires std::is_base_of_v<B, C>
    Bindings& field(std::string name, std::vector<ObjectHandle> B::*member) {
        table_.fields_.push_back({std::move(name), "objects",
                                  [member](Behaviour& b, SceneObject& o) { (self(b).*member).push_back(o.handle()); },
                                  [member](Behaviour& b) -> SceneObject* {
                                      const auto& list = self(b).*member;
                                      return list.empty() ? nullptr : resolve_for(b, list.front());
                                  }});
        return *this;
    }
    template <class T, class B>
        requires std::is_base_of_v<B, C>
    Bindings& field(std::string name, ComponentRef<T> B::*member) {
        const std::string field_name = name;
        table_.fields_.push_back(
            {std::move(name), component_kind<T>(),
             [member, field_name](Behaviour& b, SceneObject& o) {
                 T* component = o.get<T>();
                 if (component == nullptr) {
                     throw BindingError("field " + field_name + " wants a " + component_kind<T>() +
                                        " on \"" + o.path() + "\", which has none");
                 }
                 self(b).*member = component;
             },
             [member](Behaviour& b) -> SceneObject* {
                 T* component = (self(b).*member).get();
                 return component == nullptr ? nullptr : &component->owner();
             }});
        return *this;
    }

    // A fixed list of component references: each binding fills the next empty slot.
    template <class T, std::size_t N, class B>
        requires std::is_base_of_v<B, C>
    Bindings& field(std::string name, std::array<ComponentRef<T>, N> B::*member) {
        const std::string field_name = name;
        table_.fields_.push_back(
            {std::move(name), component_kind<T>(),
             [member, field_name](Behaviour& b, SceneObject& o) {
                 T* component = o.get<T>();
                 if (component == nullptr) {
                     throw BindingError("field " + field_name + " wants a " + component_kind<T>() + " on \"" +
                                        o.path() + "\", which has none");
                 }
                 for (auto& slot : self(b).*member) {
                     if (!slot) {
                         slot = component;
                         return;
                     }
                 }
                 throw BindingError("field " + field_name + " holds " + std::to_string(N) + " and no more");
             },
             [member](Behaviour& b) -> SceneObject* {
                 T* component = (self(b).*member)[0].get();
                 return component == nullptr ? nullptr : &component->owner();
             }});
        return *this;
    }

    template <class B>
        requires std::is_base_of_v<B, C>
    Bindings& operation(std::string name, void (B::*fn)()) {
        table_.operations_.push_back({std::move(name), false, [fn](Behaviour& b, const std::string&) { (self(b).*fn)(); }});
        return *this;
    }
    template <class B>
        requires std::is_base_of_v<B, C>
    Bindings& operation(std::string name, void (B::*fn)(const std::string&)) {
        table_.operations_.push_back(
            {std::move(name), true, [fn](Behaviour& b, const std::string& arg) { (self(b).*fn)(arg); }});
        return *this;
    }
    template <class B>
        requires std::is_base_of_v<B, C>
    Bindings& operation(std::string name, void (B::*fn)(std::string)) {
        table_.operations_.push_back(
            {std::move(name), true, [fn](Behaviour& b, const std::string& arg) { (self(b).*fn)(arg); }});
        return *this;
    }

    // The layout's argument is a whole number.
    template <class B>
        requires std::is_base_of_v<B, C>
    Bindings& operation(std::string name, void (B::*fn)(int)) {
        const std::string op_name = name;
        table_.operations_.push_back({std::move(name), true, [fn, op_name](Behaviour& b, const std::string& arg) {
                                          (self(b).*fn)(whole_number(arg, op_name));
                                      }});
        return *this;
    }

  private:
    static C& self(Behaviour& b) { return static_cast<C&>(b); }
    template <class T>
    static std::string component_kind();

    BindingTable& table_;
};

// The kind names of component fields, for error messages and `dump`.
std::string demangled_type_name(const std::type_info& type);

template <class C>
template <class T>
std::string Bindings<C>::component_kind() {
    return demangled_type_name(typeid(T));
}

// Behaviour types that layouts may attach, by name.
class BehaviourTypes {
  public:
    // C needs a default constructor and `static void bindings(Bindings<C>&)`.
    template <class C>
    void add(std::string name) {
        auto entry = std::make_unique<Entry>();
        entry->table.type_name_ = name;
        Bindings<C> b(entry->table);
        C::bindings(b);
        entry->attach = [](SceneObject& o) -> Behaviour& { return o.add<C>(); };
        by_type_[std::type_index(typeid(C))] = entry.get();
        by_name_[std::move(name)] = std::move(entry);
    }

    bool contains(std::string_view name) const { return by_name_.find(name) != by_name_.end(); }
    // Throws BindingError naming the type when nobody registered it.
    Behaviour& attach(std::string_view name, SceneObject& object) const;
    const BindingTable& table(std::string_view name) const;
    // The table of a live behaviour's type; nullptr for types nobody registered.
    const BindingTable* table_of(const Behaviour& behaviour) const;
    std::vector<std::string> names() const;

  private:
    struct Entry {
        BindingTable table;
        std::function<Behaviour&(SceneObject&)> attach;
    };
    const Entry& entry(std::string_view name) const;

    std::map<std::string, std::unique_ptr<Entry>, std::less<>> by_name_;
    std::map<std::type_index, const Entry*> by_type_;
};

// Put by a builder on a button's object: which operation of which behaviour the button calls, so
// scripts can press a button by the operation it is bound to.
class BoundOperation : public Component {
  public:
    ComponentRef<Behaviour> target;
    std::string operation;
    std::string argument;
};

}  // namespace platform
