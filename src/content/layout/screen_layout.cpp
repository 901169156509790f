/*
 * Turns the JSON text of a screen into objects in a scene. Loading parses the text, refuses
 * unknown top-level keys and keeps the object and template trees in a heap-held Data. Building
 * then walks the object tree depth first with a Builder, which creates objects and components at
 * once but queues each reference by name, since its target may come later in the tree; finish()
 * resolves the queues when the walk is over. Templates are registered as callbacks that run the
 * same Builder steps later on a given root object. Value faults met while an object is filled are
 * rethrown as LayoutError with the file and the object's path.
 */
#include "content/layout/screen_layout.h"

// Sections: errors and loading; building one object (components, then style, then explicit
// values, then children); the second pass that binds names once every object exists; templates.
#include <array>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/layout/layout_json.h"
#include "content/layout/layout_values.h"
#include "platform/audio/audio_source.h"
#include "platform/engine.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/horizontal_layout.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick_widget.h"
#include "platform/ui/panel_group.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/scroll_bar.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_label.h"
#include "platform/ui/toggle.h"
#include "platform/ui/vertical_layout.h"

namespace content {

using nlohmann::json;

// The message joins the parts with colons: file "hud.json", path "Panel/Row" and what "bad" give
// "hud.json: Panel/Row: bad". With an empty path the middle part goes, separator included:
// "hud.json: bad".
LayoutError::LayoutError(const std::string& file, const std::string& path, const std::string& what)
    : std::runtime_error(file + ": " + (path.empty() ? std::string() : path + ": ") + what), file_(file), path_(path) {}

// The parsed content that load and parse fill once and the build methods read. The two trees start
// as an empty list and an empty object, so a file without those keys gives a screen with no
// objects or no templates and needs no special case.
struct ScreenLayout::Data {
    std::string file;
    std::string scene;
    std::string controller;
    json objects = json::array();
    json templates = json::object();
};

// Takes over the Data that parse has filled and checked. The special members below are defined
// after Data because deleting through the unique_ptr needs the complete type.
ScreenLayout::ScreenLayout(std::unique_ptr<Data> data) : data_(std::move(data)) {}
ScreenLayout::ScreenLayout(ScreenLayout&&) noexcept = default;
ScreenLayout& ScreenLayout::operator=(ScreenLayout&&) noexcept = default;
ScreenLayout::~ScreenLayout() = default;

// These references point into the heap-held Data, so they survive a move of the layout but not its
// destruction. A moved-from layout has no Data left, and these must not be called on it.
const std::string& ScreenLayout::scene_name() const { return data_->scene; }
const std::string& ScreenLayout::file_name() const { return data_->file; }
const std::string& ScreenLayout::controller_type() const { return data_->controller; }

// Reads the whole file into memory and leaves the content to parse, then compares the file's name
// with the scene named inside. Binary mode hands the bytes over without newline translation.
ScreenLayout ScreenLayout::load(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw LayoutError(file.string(), "", "cannot be read");
    }
    std::ostringstream text;
    text << in.rdbuf();
    ScreenLayout layout = parse(text.str(), file.string());
    // The stem is the name without its last extension: "race.json" must name the scene "race",
    // while "race.hud.json" would have to name "race.hud".
    if (file.stem().string() != layout.scene_name() && layout.scene_name() != "") {
        throw LayoutError(file.string(), "", "is named after another scene than \"" + layout.scene_name() + "\"");
    }
    return layout;
}

// Checks the top level alone; the objects and templates are kept as raw JSON, so a fault inside
// them shows up when they are built. The file name serves just for error messages.
ScreenLayout ScreenLayout::parse(std::string_view json_text, std::string file_name) {
    auto data = std::make_unique<Data>();
    data->file = std::move(file_name);
    json root;
    try {
        root = layout::parse_json(json_text);
    } catch (const json::parse_error& e) {
        throw LayoutError(data->file, "", std::string("is not JSON: ") + e.what());
    }
    // The checks in here throw std::invalid_argument without saying where; the handler at the end
    // adds the file. The path stays empty because no object is involved yet.
    try {
        if (!root.is_object()) {
            throw std::invalid_argument("must hold one object");
        }
        layout::check_keys(root, {"scene", "controller", "objects", "templates"}, "the file");
        data->scene = layout::read_text(root, "scene");
        data->controller = layout::read_text(root, "controller");
        // A missing key reads as the empty fallback text, so this refuses both an absent scene and
        // an empty one.
        if (data->scene.empty()) {
            throw std::invalid_argument("names no scene");
        }
        // Moved, not copied: the parsed tree is dropped right after, and a copy of the race HUD's
        // objects costs as much as a third of its parse.
        if (const auto it = root.find("objects"); it != root.end()) {
            data->objects = std::move(*it);
        }
        if (const auto it = root.find("templates"); it != root.end()) {
            data->templates = std::move(*it);
        }
        // An absent key has left the empty default in place, which passes. A value of the wrong
        // kind, null included, has been moved in above and is refused here.
        if (!data->objects.is_array() || !data->templates.is_object()) {
            throw std::invalid_argument("objects must be a list and templates an object");
        }
    } catch (const std::invalid_argument& e) {
        throw LayoutError(data->file, "", e.what());
    }
    return ScreenLayout(std::move(data));
}

namespace {

// The keys an object may have, each found once per object: looking every one of them up in the
// object's map cost as much as the rest of building the race HUD.
struct Fields {
    // Each pointer is null when the object lacks the key and otherwise points into the JSON node
    // given to fields_of. The node must therefore outlive the Fields and stay unchanged meanwhile.
    const json* name = nullptr;
    const json* active = nullptr;
    const json* rect = nullptr;
    const json* style = nullptr;
    const json* image = nullptr;
    const json* text = nullptr;
    const json* button = nullptr;
    const json* toggle = nullptr;
    const json* toggle_group = nullptr;
    const json* slider = nullptr;
    const json* bar = nullptr;
    const json* panel_group = nullptr;
    const json* layout = nullptr;
    const json* canvas = nullptr;
    const json* audio = nullptr;
    const json* bind = nullptr;
    const json* behaviours = nullptr;
    const json* hold = nullptr;
    const json* joystick = nullptr;
    const json* only = nullptr;
    const json* children = nullptr;
};

// Pairs a key's spelling with the member that receives it. This is also the list of accepted keys,
// so a new key needs a member and a row here; with the member alone the key would be refused. Keys
// that are read straight from the node elsewhere, such as "only", still need their row to be
// accepted.
const std::pair<std::string_view, const json* Fields::*> kFields[] = {
    {"name", &Fields::name},
    {"active", &Fields::active},
    {"rect", &Fields::rect},
    {"style", &Fields::style},
    {"image", &Fields::image},
    {"text", &Fields::text},
    {"button", &Fields::button},
    {"toggle", &Fields::toggle},
    {"toggle_group", &Fields::toggle_group},
    {"slider", &Fields::slider},
    {"bar", &Fields::bar},
    {"panel_group", &Fields::panel_group},
    {"layout", &Fields::layout},
    {"canvas", &Fields::canvas},
    {"audio", &Fields::audio},
    {"bind", &Fields::bind},
    {"behaviours", &Fields::behaviours},
    {"hold", &Fields::hold},
    {"joystick", &Fields::joystick},
    {"only", &Fields::only},
    {"children", &Fields::children},
};

// Goes through the node's own keys once and matches each against kFields, storing the value's
// address through the member pointer. An unknown key ends in refuse_key, which throws.
Fields fields_of(const json& node) {
    // Built on the first call and shared by later ones. It follows the order of kFields and exists
    // because refuse_key wants a plain list of names.
    static const auto names = [] {
        std::array<std::string_view, std::size(kFields)> n;
        for (std::size_t i = 0; i < n.size(); ++i) {
            n[i] = kFields[i].first;
        }
        return n;
    }();
    Fields f;
    if (!node.is_object()) {
        // What the key check of any other value says (an array's keys are its positions).
        for (const auto& [key, value] : node.items()) {
            // The first item already throws: a list reports key "0", and a plain number or text
            // reports an empty key. Null and an empty list have no items, so they fall through to
            // Fields with nothing set.
            layout::refuse_key(key, names, "an object");
        }
        return f;
    }
    for (const auto& [key, value] : node.get_ref<const json::object_t&>()) {
        bool known = false;
        for (const auto& [name, field] : kFields) {
            if (key == name) {
                f.*field = &value;
                known = true;
                break;
            }
        }
        if (!known) {
            layout::refuse_key(key, names, "an object");
        }
    }
    return f;
}

// One build: what the first pass leaves for the second.
class Builder {
  public:
    Builder(const std::string& file, platform::Engine& engine, const LayoutServices& services,
            platform::Behaviour* controller)
        : file_(file), engine_(engine), services_(services), controller_(controller) {}

    // Needs either a parent or a scene: with a parent the object becomes its child and the scene
    // is not touched, so nested calls pass null for it.
    platform::SceneObject& build_object(const json& node, platform::SceneObject* parent, platform::Scene* scene,
                                        const std::string& parent_path);
    // Everything but the making of the object: components, children, style, values.
    void fill_object(const json& node, platform::SceneObject& o, const std::string& at);
    // Marked for another variant than this build's.
    bool skipped(const json& node) const;
    // Binds every name once all objects exist.
    void finish();

  private:
    // A field of a behaviour that is to receive an object, noted in the first pass and set in
    // finish(). It copies the names it needs, but holds plain pointers to the behaviour, the table
    // and the origin, which must all stay in place until then.
    struct FieldBinding {
        platform::Behaviour* behaviour;
        const platform::BindingTable* table;
        std::string field;
        platform::SceneObject* origin;  // where relative paths start
        std::string target_path;        // empty: the origin itself
        std::string at;                 // for errors
    };
    // A toggle waiting to join the group found at the path. It is kept apart from the field
    // bindings because the target must carry a ToggleGroup and no binding table takes part.
    struct GroupBinding {
        platform::Toggle* toggle;
        platform::SceneObject* origin;
        std::string path;
        std::string at;
    };

    // LayoutError is a std::runtime_error, so the handlers for std::invalid_argument and JSON
    // exceptions in fill_object let it pass and the path is not added twice.
    [[noreturn]] void fail(const std::string& at, const std::string& what) const { throw LayoutError(file_, at, what); }
    const platform::BindingTable& controller_table(const std::string& at) const;
    void add_components(const Fields& f, platform::SceneObject& o, const std::string& at);
    void apply_values(const Fields& f, platform::SceneObject& o, const std::string& at);
    void add_button(const json& entry, platform::SceneObject& o, const std::string& at);
    platform::SceneObject* find_from(platform::SceneObject& origin, const std::string& path) const;

    // The file name, engine and services are held by reference, so a Builder must not outlive the
    // call that makes it.
    const std::string& file_;
    platform::Engine& engine_;
    const LayoutServices& services_;
    platform::Behaviour* controller_;
    std::vector<FieldBinding> fields_;
    std::vector<GroupBinding> groups_;
};

// Fails in the same way when there is no controller, no type registry, or no table for the
// controller's type. Callers can therefore use the result without a null check.
const platform::BindingTable& Builder::controller_table(const std::string& at) const {
    const platform::BindingTable* table =
        controller_ != nullptr && services_.types != nullptr ? services_.types->table_of(*controller_) : nullptr;
    if (table == nullptr) {
        fail(at, "binds to the screen's controller, but the screen has none");
    }
    return *table;
}

platform::SceneObject& Builder::build_object(const json& node, platform::SceneObject* parent, platform::Scene* scene,
                                             const std::string& parent_path) {
    // The order of the tests matters: on a const JSON object, [] may be used just for a key that
    // exists, and the text can be taken only once the value is known to be a string. With no name
    // to show, the error quotes the first 80 characters of the node under the parent's path.
    if (!node.is_object() || !node.contains("name") || !node["name"].is_string() ||
        node["name"].get<std::string>().empty()) {
        fail(parent_path, "an object without a name: " + node.dump().substr(0, 80));
    }
    const std::string name = node["name"].get<std::string>();
    const std::string at = parent_path.empty() ? name : parent_path + "/" + name;
    // The slash separates names in the paths used for errors and marks a path from the scene's
    // root in find_from. A name holding one would make such paths ambiguous.
    if (name.find('/') != std::string::npos) {
        fail(at, "a name may not hold '/'");
    }
    platform::SceneObject& o = parent != nullptr ? parent->create_child(name) : scene->create_object(name);
    fill_object(node, o, at);
    return o;
}

// With the variant "touch", an entry with "only": "desktop" is skipped and one without the key is
// built. A value that is no object is not skipped, so that build_object can report it; an "only"
// that is not text is ignored.
bool Builder::skipped(const json& node) const {
    if (!node.is_object()) {
        return false;
    }
    const auto only = node.find("only");
    return only != node.end() && only->is_string() && only->get_ref<const std::string&>() != services_.variant;
}

// The order is components, children, style, explicit values, active state. The style can thus
// reach components and children that already exist, and the values of the file are written after
// it and win. Errors get this object's path here.
void Builder::fill_object(const json& node, platform::SceneObject& o, const std::string& at) {
    Fields f;
    try {
        f = fields_of(node);
        add_components(f, o, at);
    } catch (const std::invalid_argument& e) {
        fail(at, e.what());
    } catch (const nlohmann::json::exception& e) {
        fail(at, e.what());
    }
    if (f.children != nullptr) {
        if (!f.children->is_array()) {
            fail(at, "children must be a list");
        }
        // Each child is filled completely before the next one starts, and a fault inside it leaves
        // with the child's own longer path. Children of another variant are not even created, so a
        // name that refers to one will not be found in finish().
        for (const auto& child : *f.children) {
            if (!skipped(child)) {
                build_object(child, &o, nullptr, at);
            }
        }
    }
    try {
        if (f.style != nullptr) {
            const std::string style = f.style->get<std::string>();
            // A missing style service and a service that answers false end in the same error.
            if (!services_.apply_style || !services_.apply_style(o, style)) {
                fail(at, "no style is called \"" + style + "\"");
            }
        }
        apply_values(f, o, at);
    } catch (const std::invalid_argument& e) {
        fail(at, e.what());
    } catch (const nlohmann::json::exception& e) {
        fail(at, e.what());
    }
    if (!layout::read_bool(node, "active", true)) {
        // Done last, when components, children, style and values are all in place.
        o.set_active(false);
    }
}

// The components an object has, with their defaults; values come after the style.
void Builder::add_components(const Fields& f, platform::SceneObject& o, const std::string& at) {
    // Every entry is checked for unknown keys before it is read. The canvas comes with a full-size
    // rect unless the file gives one; the test on f.rect keeps the two branches from both adding a
    // RectTransform.
    if (f.canvas != nullptr) {
        layout::check_keys(*f.canvas, {"sort_order", "focus_navigation"}, "canvas");
        auto& canvas = o.add<platform::Canvas>();
        canvas.sort_order = static_cast<int>(layout::read_number(*f.canvas, "sort_order", 0));
        // A HUD over a race keeps the arrows and Enter for driving.
        canvas.focus_navigation = layout::read_bool(*f.canvas, "focus_navigation", true);
        if (f.rect == nullptr) {
            o.add<platform::RectTransform>().set_stretch();
        }
    }
    if (f.rect != nullptr) {
        layout::read_rect(*f.rect, o.add<platform::RectTransform>());
    }
    // A button gets an Image even without an "image" entry. When there is one, apply_values relies
    // on the component made here and uses it without a null check.
    if (f.image != nullptr || f.button != nullptr) {
        o.add<platform::Image>();
    }
    if (f.text != nullptr) {
        o.add<platform::TextLabel>();
    }
    if (f.button != nullptr) {
        add_button(*f.button, o, at);
    }
    if (f.toggle_group != nullptr) {
        layout::check_keys(*f.toggle_group, {"allow_off"}, "toggle_group");
        o.add<platform::ToggleGroup>().allow_switch_off = layout::read_bool(*f.toggle_group, "allow_off", false);
    }
    if (f.toggle != nullptr) {
        const json& t = *f.toggle;
        layout::check_keys(t, {"on", "group"}, "toggle");
        auto& toggle = o.add<platform::Toggle>();
        // Set silently, since this is the starting state and not a user's change. The group is
        // just noted, because its object may be built later than the toggle.
        toggle.set_is_on_silently(layout::read_bool(t, "on", false));
        if (t.contains("group")) {
            groups_.push_back({&toggle, &o, layout::read_text(t, "group"), at});
        }
    }
    if (f.slider != nullptr) {
        const json& s = *f.slider;
        layout::check_keys(s, {"min", "max", "value", "whole"}, "slider");
        auto& slider = o.add<platform::Slider>();
        // Range and rounding go in before the value, so set_value works with the final limits.
        // Without "value" the slider starts at its minimum: "min": 5 and "max": 10 give 5.
        slider.min_value = layout::read_number(s, "min", 0.0f);
        slider.max_value = layout::read_number(s, "max", 1.0f);
        slider.whole_numbers = layout::read_bool(s, "whole", false);
        slider.set_value(layout::read_number(s, "value", slider.min_value));
    }
    if (f.bar != nullptr) {
        const json& b = *f.bar;
        layout::check_keys(b, {"value", "size", "steps"}, "bar");
        auto& bar = o.add<platform::ScrollBar>();
        bar.set_value(layout::read_number(b, "value", 0.0f));
        bar.set_size(layout::read_number(b, "size", 1.0f));
        bar.number_of_steps = static_cast<int>(layout::read_number(b, "steps", 0.0f));
    }
    if (f.panel_group != nullptr) {
        const json& g = *f.panel_group;
        layout::check_keys(g, {"alpha", "interactable", "blocks", "modal", "ignore_parents"}, "panel_group");
        auto& group = o.add<platform::PanelGroup>();
        group.alpha = layout::read_number(g, "alpha", 1.0f);
        group.interactable = layout::read_bool(g, "interactable", true);
        group.blocks_raycasts = layout::read_bool(g, "blocks", true);
        group.ignore_parent_groups = layout::read_bool(g, "ignore_parents", false);
        // A modal window takes the clicks and the focus from everything drawn before it.
        group.modal = layout::read_bool(g, "modal", false);
    }
    if (f.layout != nullptr) {
        const json& l = *f.layout;
        layout::check_keys(l, {"type", "spacing", "padding", "expand", "cell", "columns", "scroll"}, "layout");
        const std::string type = layout::read_text(l, "type", "row");
        // Reads a value that may be one number or two: 8 gives (8, 8), [8, 4] gives (8, 4) and an
        // absent key gives (0, 0). A list with fewer than two entries makes at() throw a JSON
        // exception, which fill_object turns into a LayoutError.
        const auto pair = [&](const char* key) {
            if (!l.contains(key)) {
                return glm::vec2{0.0f};
            }
            const json& v = l[key];
            if (v.is_number()) {
                return glm::vec2{v.get<float>()};
            }
            return glm::vec2{v.at(0).get<float>(), v.at(1).get<float>()};
        };
        // Padding fills the left and top sides from x and y. "expand" works across the direction
        // of the list: on the height in a row and on the width in a column.
        if (type == "row") {
            auto& row = o.add<platform::HorizontalLayout>();
            row.spacing = layout::read_number(l, "spacing", 0.0f);
            row.padding_left = pair("padding").x;
            row.padding_top = pair("padding").y;
            row.expand_height = layout::read_bool(l, "expand", false);
        } else if (type == "column") {
            auto& column = o.add<platform::VerticalLayout>();
            column.spacing = layout::read_number(l, "spacing", 0.0f);
            column.padding_left = pair("padding").x;
            column.padding_top = pair("padding").y;
            column.expand_width = layout::read_bool(l, "expand", false);
        } else if (type == "grid") {
            auto& grid = o.add<platform::GridLayout>();
            // The cell size is replaced only when the file names it, so the component's own
            // default stands otherwise. Spacing and padding are written in any case and become
            // zero when absent. Spacing may be a pair here, unlike in a row or column.
            if (l.contains("cell")) {
                grid.cell_size = pair("cell");
            }
            grid.spacing = pair("spacing");
            grid.padding = pair("padding");
            grid.columns = static_cast<int>(layout::read_number(l, "columns", 0.0f));
        } else {
            throw std::invalid_argument("layout type \"" + type + "\" is not known (row, column, grid)");
        }
        if (layout::read_bool(l, "scroll", false)) {
            // A scroll list: the object clips its children and scrolls them by drag, wheel and focus.
            auto& view = o.add<platform::ScrollView>();
            // A row scrolls sideways; a column or a grid scrolls up and down.
            view.vertical = type != "row";
            view.horizontal = type == "row";
        }
    }
    if (f.audio != nullptr) {
        const json& a = *f.audio;
        layout::check_keys(a, {"clip", "loop", "volume", "mute"}, "audio");
        auto& source = o.add<platform::AudioSource>();
        source.clip = layout::read_text(a, "clip");
        // An empty clip is allowed and leaves the source without one. A name that is given must
        // already be registered when the screen is built, so a misspelling fails here and not at
        // the first play.
        if (!source.clip.empty() && !engine_.resources().has_audio_clip(source.clip)) {
            throw std::invalid_argument("no audio clip is registered as \"" + source.clip + "\"");
        }
        source.loop = layout::read_bool(a, "loop", false);
        source.volume = layout::read_number(a, "volume", 1.0f);
        source.mute = layout::read_bool(a, "mute", false);
    }
    if (f.joystick != nullptr) {
        // An on-screen joystick: this object is the ring, a child the knob that follows the thumb.
        const json& j = *f.joystick;
        layout::check_keys(j, {"name", "knob", "knob_share", "dead_zone"}, "joystick");
        // An "image" entry has already added the Image, and then that one is reused. The ring is
        // made a raycast target here, but a "raycast" value in the image entry is applied later
        // and overrides it.
        if (o.get<platform::Image>() == nullptr) {
            o.add<platform::Image>();
        }
        o.get<platform::Image>()->raycast_target = true;
        auto& stick = o.add<platform::JoystickWidget>();
        stick.joystick_name = layout::read_text(j, "name", stick.joystick_name);
        stick.dead_zone = layout::read_number(j, "dead_zone", stick.dead_zone);
        const float share = layout::read_number(j, "knob_share", 0.45f);
        auto& knob = o.create_child(stick.knob_name);
        auto& rect = knob.add<platform::RectTransform>();
        rect.set_fixed({0.5f, 0.5f}, {0.0f, 0.0f}, {share * (*f.rect)["size"][0].get<float>(),
                                                  share * (*f.rect)["size"][1].get<float>()});
        const std::string knob_picture = layout::read_text(j, "knob");
        if (!knob_picture.empty() && !engine_.resources().has_picture(knob_picture)) {
            throw std::invalid_argument("no picture is registered as \"" + knob_picture + "\"");
        }
        // The knob lies over the ring, so it is taken out of the raycasts and leaves the pointer
        // to the ring.
        knob.add<platform::Image>(knob_picture).raycast_target = false;
    }
    if (f.hold != nullptr) {
        // Tested first because calling an empty std::function would throw std::bad_function_call,
        // which fill_object does not translate.
        if (!services_.bind_hold) {
            throw std::invalid_argument("this screen has no held controls");
        }
        services_.bind_hold(o, f.hold->get<std::string>());
    }
    // Hands this object to one or more fields of the controller, as in "bind": "title" or "bind":
    // ["title", "header"]. The empty target path queued below stands for the object itself.
    if (f.bind != nullptr) {
        const json& b = *f.bind;
        std::vector<std::string> names;
        if (b.is_string()) {
            names.push_back(b.get<std::string>());
        } else if (b.is_array()) {
            for (const auto& n : b) {
                names.push_back(n.get<std::string>());
            }
        } else {
            throw std::invalid_argument("bind is a field name or a list of them");
        }
        const platform::BindingTable& table = controller_table(at);
        for (auto& field : names) {
            fields_.push_back({controller_, &table, std::move(field), &o, "", at});
        }
    }
    // Attaches each behaviour at once but queues its fields, since their targets may not exist
    // yet. Keys are checked before the variant, so a misspelled key is refused even in an entry
    // that this build skips.
    if (f.behaviours != nullptr) {
        if (services_.types == nullptr) {
            throw std::invalid_argument("behaviours cannot be attached here");
        }
        for (const auto& entry : *f.behaviours) {
            layout::check_keys(entry, {"type", "bind", "only"}, "a behaviour");
            if (skipped(entry)) {
                continue;
            }
            const std::string type = layout::read_text(entry, "type");
            if (!services_.types->contains(type)) {
                throw std::invalid_argument("no behaviour type is called \"" + type + "\"");
            }
            platform::Behaviour& behaviour = services_.types->attach(type, o);
            const platform::BindingTable& table = services_.types->table(type);
            if (entry.contains("bind")) {
                // Here the key is the behaviour's field and the value a path from this object. A
                // list queues one binding per path under the same field, and finish() calls the
                // field's setter for them in list order.
                for (const auto& [field, target] : entry["bind"].items()) {
                    if (target.is_array()) {
                        for (const auto& t : target) {
                            fields_.push_back({&behaviour, &table, field, &o, t.get<std::string>(), at});
                        }
                    } else {
                        fields_.push_back({&behaviour, &table, field, &o, target.get<std::string>(), at});
                    }
                }
            }
        }
    }
}

// Ties a button to an operation of the controller, looked up by name now so that an unknown one
// fails while building. What the press needs is kept in a BoundOperation beside the Button. Icon
// and label become child objects.
void Builder::add_button(const json& entry, platform::SceneObject& o, const std::string& at) {
    layout::check_keys(entry, {"op", "arg", "label", "icon", "interactable"}, "button");
    const std::string op = layout::read_text(entry, "op");
    if (op.empty()) {
        throw std::invalid_argument("a button must name the operation it calls (op)");
    }
    const platform::BindingTable& table = controller_table(at);
    const platform::BindingTable::Operation* operation = table.operation(op);
    if (operation == nullptr) {
        throw std::invalid_argument("no operation \"" + op + "\" in " + table.type_name());
    }
    // The mere presence of "arg" is refused for such an operation, even when its text is empty.
    if (entry.contains("arg") && !operation->takes_argument) {
        throw std::invalid_argument("operation \"" + op + "\" takes no argument");
    }
    auto& bound = o.add<platform::BoundOperation>();
    bound.target = controller_;
    bound.operation = op;
    bound.argument = layout::read_text(entry, "arg");
    auto& button = o.add<platform::Button>();
    button.interactable = layout::read_bool(entry, "interactable", true);
    // The argument is read at the press: a controller fills the cards it makes from a template.
    button.add_action([ref = platform::ComponentRef<platform::BoundOperation>(&bound), operation] {
        // Both the component and its target are looked up again at each press, and if either is
        // gone the press does nothing. The operation is held as a plain pointer into the binding
        // table, so the table must outlive the button.
        platform::BoundOperation* b = ref.get();
        platform::Behaviour* target = b != nullptr ? b->target.get() : nullptr;
        if (target != nullptr) {
            operation->call(*target, b->argument);
        }
    });
    if (entry.contains("icon")) {
        const std::string icon = layout::read_text(entry, "icon");
        if (!engine_.resources().has_picture(icon)) {
            throw std::invalid_argument("no picture is registered as \"" + icon + "\"");
        }
        auto& child = o.create_child("Icon");
        child.add<platform::RectTransform>().set_stretch();
        auto& image = child.add<platform::Image>(icon);
        // Keeps the icon, stretched over the whole button, from taking the press in the button's
        // place.
        image.raycast_target = false;
    }
    if (entry.contains("label")) {
        auto& child = o.create_child("Text");
        child.add<platform::RectTransform>().set_stretch();
        auto& label = child.add<platform::TextLabel>(layout::read_text(entry, "label"));
        label.alignment = platform::TextAnchor::middle_center;
    }
}

// Explicit values of the file, over the style's.
void Builder::apply_values(const Fields& f, platform::SceneObject& o, const std::string& at) {
    (void)at;
    // Only keys present in the file change anything: the reads below either test for the key or
    // pass the current value as fallback, so what the style or the component set remains
    // otherwise.
    if (f.image != nullptr) {
        const json& i = *f.image;
        layout::check_keys(i, {"picture", "camera", "colour", "fill", "raycast"}, "image");
        auto& image = *o.get<platform::Image>();
        // What a camera drawing to the named panel sees (a minimap), instead of a picture.
        if (i.contains("camera")) {
            image.picture = layout::read_text(i, "camera");
        }
        // Camera and picture write the same member, and with both keys the picture wins because it
        // comes second. An empty picture is accepted and clears the one from the style; any other
        // must be registered.
        if (i.contains("picture")) {
            image.picture = layout::read_text(i, "picture");
            if (!image.picture.empty() && !engine_.resources().has_picture(image.picture)) {
                throw std::invalid_argument("no picture is registered as \"" + image.picture + "\"");
            }
        }
        if (i.contains("colour")) {
            image.colour = layout::read_colour(i["colour"]);
        }
        image.fill_amount = layout::read_number(i, "fill", image.fill_amount);
        image.raycast_target = layout::read_bool(i, "raycast", image.raycast_target);
    }
    if (f.text != nullptr) {
        const json& t = *f.text;
        layout::check_keys(t, {"text", "key", "size", "align", "colour", "bold", "raycast"}, "text");
        auto& label = *o.get<platform::TextLabel>();
        // "key" wins over "text" when both are given. With neither, the label's text is left as it
        // is.
        if (t.contains("key")) {
            if (!services_.text_for_key) {
                throw std::invalid_argument("texts by key need the string tables");
            }
            label.set_text(services_.text_for_key(layout::read_text(t, "key")));
        } else if (t.contains("text")) {
            label.set_text(layout::read_text(t, "text"));
        }
        label.font_size = static_cast<int>(layout::read_number(t, "size", static_cast<float>(label.font_size)));
        if (t.contains("align")) {
            label.alignment = layout::read_alignment(t["align"]);
        }
        if (t.contains("colour")) {
            label.colour = layout::read_colour(t["colour"]);
        }
        label.bold = layout::read_bool(t, "bold", label.bold);
        label.raycast_target = layout::read_bool(t, "raycast", label.raycast_target);
    }
}

// An empty path or "." is the origin itself, "/Menu/Title" looks for "Menu/Title" in the whole
// scene, and "Title" is searched from the origin. The empty case must come first because front()
// needs a character. Callers treat null as not found.
platform::SceneObject* Builder::find_from(platform::SceneObject& origin, const std::string& path) const {
    if (path.empty() || path == ".") {
        return &origin;
    }
    if (path.front() == '/') {
        return engine_.scene().find(std::string_view(path).substr(1));
    }
    return origin.find(path);
}

// Must run after the last build_object or fill_object of this Builder, when each name that can
// exist does. The first name that cannot be resolved ends the build with the path of the object
// that asked for it.
void Builder::finish() {
    for (const auto& g : groups_) {
        platform::SceneObject* target = find_from(*g.origin, g.path);
        platform::ToggleGroup* group = target != nullptr ? target->get<platform::ToggleGroup>() : nullptr;
        if (group == nullptr) {
            fail(g.at, "toggle group \"" + g.path + "\" is not an object with a toggle group");
        }
        // The state from the file is read before joining and put back silently afterwards, so it
        // stands whatever joining the group does to it.
        const bool on = g.toggle->is_on();
        g.toggle->set_group(group);
        g.toggle->set_is_on_silently(on);
    }
    for (const auto& f : fields_) {
        // The first pass queued field names unchecked, so an unknown one is found here.
        const platform::BindingTable::Field* field = f.table->field(f.field);
        if (field == nullptr) {
            fail(f.at, "no field \"" + f.field + "\" in " + f.table->type_name());
        }
        platform::SceneObject* target = find_from(*f.origin, f.target_path);
        if (target == nullptr) {
            fail(f.at, "field " + f.field + " names \"" + f.target_path + "\", which is not there");
        }
        try {
            field->set(*f.behaviour, *target);
        } catch (const platform::BindingError& e) {
            fail(f.at, e.what());
        }
    }
}

}  // namespace

// A controller passed in is used as it is, even if the file names a type; otherwise the named type
// is attached to a new object of its own. With neither, the screen can still be built as long as
// no button or "bind" needs a controller.
void ScreenLayout::build(platform::Scene& scene, const LayoutServices& services, platform::Behaviour* controller) const {
    platform::Engine& engine = scene.engine();
    if (controller == nullptr && !data_->controller.empty()) {
        if (services.types == nullptr || !services.types->contains(data_->controller)) {
            throw LayoutError(data_->file, "", "no behaviour type is called \"" + data_->controller + "\"");
        }
        // Made before the layout's objects, because their buttons and bindings need the controller
        // during the first pass. build_template later finds the controller again by this object's
        // name.
        auto& holder = scene.create_object(std::string(controller_object_name));
        controller = &services.types->attach(data_->controller, holder);
    }
    Builder builder(data_->file, engine, services, controller);
    for (const auto& node : data_->objects) {
        if (!builder.skipped(node)) {
            builder.build_object(node, nullptr, &scene, "");
        }
    }
    builder.finish();

    // Templates stay valid while this layout lives: the Game keeps its layouts for the whole run.
    for (const auto& [name, node] : data_->templates.items()) {
        // The scene's name is part of the key, so the template "card" of the scene "race" becomes
        // "screens/race/card" and equal names in two screens do not clash. The services are
        // captured by copy because the callback runs after this call has returned.
        engine.resources().add_template(
            "screens/" + data_->scene + "/" + name,
            [this, template_name = name, services](platform::SceneObject& root) {
                build_template(template_name, root, services);
            });
    }
}

// Fills an object that already exists, so it goes to fill_object directly and skips the naming and
// creation of build_object.
void ScreenLayout::build_template(std::string_view name, platform::SceneObject& root,
                                  const LayoutServices& services) const {
    const std::string key(name);
    if (!data_->templates.contains(key)) {
        throw LayoutError(data_->file, key, "no template is called so");
    }
    // Buttons in a template call the controller of the scene it is made in.
    platform::Behaviour* controller = nullptr;
    // Takes the first behaviour on the controller's object that has a binding table. If there is
    // none, the controller stays null and a template with a button or a "bind" fails with an
    // error.
    if (platform::SceneObject* holder = root.engine().scene().find(controller_object_name)) {
        for (const auto& c : holder->components()) {
            if (auto* b = dynamic_cast<platform::Behaviour*>(c.get());
                b != nullptr && services.types != nullptr && services.types->table_of(*b) != nullptr) {
                controller = b;
                break;
            }
        }
    }
    Builder builder(data_->file, root.engine(), services, controller);
    // The template fills the object it is given, whatever it is called.
    json node = data_->templates[key];
    // Written to the copy, so the stored template stays the same for the next object made from it.
    node["name"] = root.name();
    builder.fill_object(node, root, root.name());
    // A template has its own Builder and so its own queues; they can be resolved at once, as the
    // template's objects are now complete.
    builder.finish();
}

}  // namespace content
