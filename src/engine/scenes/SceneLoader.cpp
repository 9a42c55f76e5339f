#include "engine/scenes/SceneLoader.hpp"

#include "engine/core/Component.hpp"
#include "engine/core/ComponentRegistry.hpp"
#include "engine/core/DataLimits.hpp"
#include "engine/core/Scene.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>

namespace engine {

namespace {

using nlohmann::json;

constexpr int MaxTemplateDepth = 16; // templates inside templates; deeper means a cycle
constexpr int MaxChildDepth = 32;    // objects inside objects within one file
constexpr int MaxMapSide = 4096;     // tiles along one side of a map, as the map importer allows
// Objects one build may make. Depth caps alone let a tree grow exponentially (a template listing
// another three times, sixteen deep, is 43 million objects); the largest level builds about 600,
// and a scene is refused well before its objects could exhaust memory or the physics.
constexpr std::size_t MaxBuiltObjects = 50000;

// Gives every message the same prefix, such as: level.json: object 'Door': field 'layer'. The
// field part is dropped when it is empty.
std::string Where(const std::string& file, const std::string& object, const std::string& field = {}) {
    std::string out = file + ": object '" + object + "'";
    if (!field.empty()) {
        out += ": field '" + field + "'";
    }
    return out;
}

// Numbers past the data limit (or past float range) are refused rather than turned into infinity.
bool ReadFloat(const json& j, float& out) {
    // The type test must come first, because get<double> throws on a string or a list. On failure
    // `out` is untouched, so the caller's earlier value survives.
    if (!j.is_number() || !WithinMagnitude(j.get<double>())) {
        return false;
    }
    out = static_cast<float>(j.get<double>());
    return true;
}

// Going through double loses nothing, since a double holds every 32-bit integer exactly. A value
// that is not a number gives nullopt.
std::optional<int> ReadInt(const json& j, int lo, int hi) {
    return j.is_number() ? WholeNumber(j.get<double>(), lo, hi) : std::nullopt;
}

// Takes a list of two or three numbers, or an object with x, y and an optional z. A missing z
// becomes defaultZ: [2, 3] with defaultZ 1 gives (2, 3, 1). `out` is written only once all parts
// have been read, so a half-valid point changes nothing.
bool ReadVec3(const json& j, Vec3& out, float defaultZ) {
    if (j.is_array() && (j.size() == 2 || j.size() == 3)) {
        float c[3] = {0, 0, defaultZ};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!ReadFloat(j[i], c[i])) {
                return false;
            }
        }
        out = {c[0], c[1], c[2]};
        return true;
    }
    if (j.is_object() && j.contains("x") && j.contains("y")) {
        float x = 0, y = 0, z = defaultZ;
        if (!ReadFloat(j["x"], x) || !ReadFloat(j["y"], y) || (j.contains("z") && !ReadFloat(j["z"], z))) {
            return false;
        }
        out = {x, y, z};
        return true;
    }
    return false;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Accepts hex text, with or without '#', or a list of three or four numbers. "#ff8000" gives
// 255/255 = 1, 128/255 = about 0.502, and 0; alpha stays at 1 unless a fourth part is given. `out`
// changes only on success.
bool ReadColor(const json& j, Color& out) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (!s.empty() && s[0] == '#') {
            s = s.substr(1);
        }
        if (s.size() != 6 && s.size() != 8) {
            return false;
        }
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < s.size() / 2; ++i) {
            // Two digits make one channel: "80" is 8 * 16 + 0 = 128. HexDigit returns -1 for a
            // character that is not a hex digit, which refuses the whole colour.
            int hi = HexDigit(s[2 * i]), lo = HexDigit(s[2 * i + 1]);
            if (hi < 0 || lo < 0) {
                return false;
            }
            c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!ReadFloat(j[i], c[i])) {
                return false;
            }
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    return false;
}

// Names the JSON type for "expected ..., got ..." messages. The library keeps signed and unsigned
// integers as separate types, so both cases are needed to call them an integer.
const char* Describe(const json& j) {
    switch (j.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::boolean:
        return "a boolean";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
        return "an integer";
    case json::value_t::number_float:
        return "a number";
    case json::value_t::string:
        return "a string";
    case json::value_t::array:
        return "a list";
    case json::value_t::object:
        return "an object";
    default:
        return "something else";
    }
}

} // namespace

// One build: the problems so far and the references waiting for every object to exist.
struct SceneLoader::Build {
    // A reference read from JSON but not yet looked up. One of objectSlot, listSlot with
    // listIndex, or componentSlot says where the result goes. The slots lead into live components,
    // so those must stay where they are until ResolveRefs has run. The texts are copies, because
    // the object may be renamed in the meantime.
    struct PendingRef {
        std::string file, object, field, path;
        std::string scopeName; // the template root's own name; a scene may rename the copy
        GameObject* self = nullptr;
        GameObject* scope = nullptr;
        GameObject** objectSlot = nullptr;
        std::optional<ComponentSlot> componentSlot;
        std::string typeName;
        std::vector<GameObject*>* listSlot = nullptr;
        std::size_t listIndex = 0;
    };

    SceneLoader& loader;
    Scene& scene;
    std::vector<std::string> problems;
    std::map<std::string, GameObject*> byId; // objects by their "id", for "#id" references
    std::vector<PendingRef> refs;
    int depth = 0;      // templates being built inside one another
    int childDepth = 0; // children being built inside one another
    std::vector<std::string> chain; // names of the templates being built inside one another
    std::size_t built = 0;          // objects made so far
    bool overBudget = false;        // MaxBuiltObjects reached: nothing more is made

    Build(SceneLoader& l, Scene& s) : loader(l), scene(s) {}

    void Problem(std::string text) { problems.push_back(std::move(text)); }

    // Sets the fields of one component from a JSON object; unknown keys are problems.
    class Reader final : public FieldVisitor {
    public:
        Reader(Build& b, const json& f, const std::string& fl, GameObject& o, GameObject* s)
            : build(b), fields(f), file(fl), object(o), scope(s) {}

        // Keys the component has asked for. ApplyFields reports the remaining ones as unknown.
        std::set<std::string> used;

        void Field(std::string_view name, bool& v) override {
            if (const json* j = Get(name)) {
                // Besides true and false, the integers 0 and 1 are accepted. 2 is refused by the
                // range, and 1.0 because JSON stores it as a floating-point number.
                if (j->is_boolean()) {
                    v = j->get<bool>();
                } else if (auto n = j->is_number_integer() ? ReadInt(*j, 0, 1) : std::nullopt) {
                    v = *n == 1;
                } else {
                    Wrong(name, "true or false", *j);
                }
            }
        }
        void Field(std::string_view name, int& v) override {
            if (const json* j = Get(name)) {
                if (auto n = ReadInt(*j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())) {
                    v = *n;
                } else if (j->is_number() && std::floor(j->get<double>()) == j->get<double>()) {
                    // A whole number that did not fit gets its own message: 3000000000 is out of
                    // range, while 1.5 is reported as not being an integer.
                    OutOfRange(name, *j, "integers must fit in 32 bits");
                } else {
                    Wrong(name, "an integer", *j);
                }
            }
        }
        void Field(std::string_view name, float& v) override {
            if (const json* j = Get(name)) {
                if (!ReadFloat(*j, v)) {
                    j->is_number() ? OutOfRange(name, *j, "numbers must lie within ±1e6")
                                   : Wrong(name, "a number", *j);
                }
            }
        }
        void Field(std::string_view name, std::string& v) override {
            if (const json* j = Get(name)) {
                if (j->is_string()) {
                    v = j->get<std::string>();
                } else {
                    Wrong(name, "a string", *j);
                }
            }
        }
        void Field(std::string_view name, Vec2& v) override {
            if (const json* j = Get(name)) {
                Vec3 t;
                // ReadVec3 also takes three-number lists, so these are turned away here. The
                // object form may carry a z, which is read and then dropped.
                if (ReadVec3(*j, t, 0) && !(j->is_array() && j->size() == 3)) {
                    v = t.XY();
                } else {
                    Wrong(name, "[x, y]", *j);
                }
            }
        }
        void Field(std::string_view name, Vec3& v) override {
            if (const json* j = Get(name)) {
                if (!ReadVec3(*j, v, 0)) {
                    Wrong(name, "[x, y] or [x, y, z]", *j);
                }
            }
        }
        void Field(std::string_view name, Color& v) override {
            if (const json* j = Get(name)) {
                if (!ReadColor(*j, v)) {
                    Wrong(name, "a colour (\"#rrggbb(aa)\" or [r, g, b(, a)] from 0 to 1)", *j);
                }
            }
        }
        void Field(std::string_view name, TemplateRef& v) override {
            if (const json* j = Get(name)) {
                if (j->is_null()) {
                    // Null and the empty string both mean no template.
                    v.name.clear();
                } else if (!j->is_string()) {
                    Wrong(name, "a template name", *j);
                } else {
                    v.name = j->get<std::string>();
                    std::string error;
                    // Looking the template up now reports a misspelt name while the data is being
                    // loaded, not when something first tries to use it. The name is stored either
                    // way.
                    if (!v.name.empty() && !build.loader.templates->Find(v.name, error)) {
                        build.Problem(Where(file, object.Name(), std::string(name)) + ": " + error);
                    }
                }
            }
        }
        void Field(std::string_view name, std::vector<float>& v) override {
            if (const json* j = Get(name)) {
                // The list is built aside and moved in only when every element is good, so a bad
                // entry leaves the field's old value whole. The loop stops at the first bad
                // element, giving one problem per list. The point and string lists below work the
                // same way.
                std::vector<float> out;
                bool ok = j->is_array();
                for (std::size_t i = 0; ok && i < j->size(); ++i) {
                    float f = 0;
                    ok = ReadFloat((*j)[i], f);
                    out.push_back(f);
                }
                // The cast to void gives both branches of the conditional the same type, as Wrong
                // returns nothing.
                ok ? void(v = std::move(out)) : Wrong(name, "a list of numbers", *j);
            }
        }
        void Field(std::string_view name, std::vector<Vec3>& v) override {
            if (const json* j = Get(name)) {
                std::vector<Vec3> out;
                bool ok = j->is_array();
                for (std::size_t i = 0; ok && i < j->size(); ++i) {
                    Vec3 p;
                    ok = ReadVec3((*j)[i], p, 0);
                    out.push_back(p);
                }
                ok ? void(v = std::move(out)) : Wrong(name, "a list of points", *j);
            }
        }
        void Field(std::string_view name, std::vector<std::string>& v) override {
            if (const json* j = Get(name)) {
                std::vector<std::string> out;
                bool ok = j->is_array();
                for (std::size_t i = 0; ok && i < j->size(); ++i) {
                    ok = (*j)[i].is_string();
                    if (ok) {
                        out.push_back((*j)[i].get<std::string>());
                    }
                }
                ok ? void(v = std::move(out)) : Wrong(name, "a list of strings", *j);
            }
        }
        void Field(std::string_view name, GameObject*& v) override {
            if (const json* j = Get(name)) {
                // Null or an empty string clears the reference at once and needs no lookup.
                if (j->is_null() || (j->is_string() && j->get<std::string>().empty())) {
                    v = nullptr;
                } else if (j->is_string()) {
                    // The target may come later in the file, so only the address of the field is
                    // kept. The field holds its old value until ResolveRefs writes to it.
                    PendingRef r = Ref(name, j->get<std::string>());
                    r.objectSlot = &v;
                    build.refs.push_back(std::move(r));
                } else {
                    Wrong(name, "an object path", *j);
                }
            }
        }
        void Field(std::string_view name, std::vector<GameObject*>& v) override {
            if (const json* j = Get(name)) {
                if (!j->is_array()) {
                    Wrong(name, "a list of object paths", *j);
                    return;
                }
                // The list gets its final size up front, so each pending reference can fill its
                // own index. Null entries, and paths that are not found later, stay null at their
                // positions and do not shift the others.
                v.assign(j->size(), nullptr);
                for (std::size_t i = 0; i < j->size(); ++i) {
                    const json& e = (*j)[i];
                    if (e.is_null()) {
                        continue;
                    }
                    if (!e.is_string()) {
                        Wrong(name, "a list of object paths", *j);
                        return;
                    }
                    PendingRef r = Ref(name, e.get<std::string>());
                    r.listSlot = &v;
                    r.listIndex = i;
                    build.refs.push_back(std::move(r));
                }
            }
        }
        void ComponentField(std::string_view name, const ComponentSlot& slot) override {
            if (const json* j = Get(name)) {
                if (j->is_null() || (j->is_string() && j->get<std::string>().empty())) {
                    slot.Set(nullptr);
                } else if (j->is_string()) {
                    PendingRef r = Ref(name, j->get<std::string>());
                    // The slot is copied into the pending reference, as the visitor's argument
                    // need not outlive this call. The type name is kept for the message used when
                    // the target lacks such a component.
                    r.componentSlot = slot;
                    r.typeName = std::string(slot.typeName);
                    build.refs.push_back(std::move(r));
                } else {
                    Wrong(name, "an object path", *j);
                }
            }
        }

    private:
        // Null means the key is absent, and the field then keeps its present value. That is what
        // lets a scene override one field of a template and leave the rest. A key counts as used
        // even when its value turns out wrong, so it is not reported a second time as unknown.
        const json* Get(std::string_view name) {
            auto it = fields.find(std::string(name));
            if (it == fields.end()) {
                return nullptr;
            }
            used.insert(std::string(name));
            return &*it;
        }
        void Wrong(std::string_view name, const char* expected, const json& got) {
            build.Problem(Where(file, object.Name(), std::string(name)) + ": expected " + expected +
                          ", got " + Describe(got));
        }
        void OutOfRange(std::string_view name, const json& got, const char* rule) {
            build.Problem(Where(file, object.Name(), std::string(name)) + ": " + got.dump() +
                          " is out of range (" + rule + ")");
        }
        PendingRef Ref(std::string_view name, std::string path) {
            PendingRef r;
            r.file = file;
            r.object = object.Name();
            r.field = std::string(name);
            r.path = std::move(path);
            r.self = &object;
            r.scope = scope;
            // The scope's name is taken now, before a scene can rename the copy. A template rooted
            // at "Enemy" and placed as "Boss" can still use "Enemy/Gun" in its own references,
            // since Lookup tries both names.
            r.scopeName = scope ? scope->Name() : std::string{};
            return r;
        }

        Build& build;
        const json& fields;
        const std::string& file;
        GameObject& object;
        GameObject* scope;
    };

    // Lets the component pull its fields through a Reader, then reports each key that nobody asked
    // for. `reserved` holds keys that belong to the loader and not to the component, such as
    // "type" in a component list.
    void ApplyFields(Component& c, const json& fields, const std::string& file, GameObject& o,
                     GameObject* scope, const std::set<std::string>& reserved) {
        Reader reader(*this, fields, file, o, scope);
        c.Fields(reader);
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (!reserved.count(it.key()) && !reader.used.count(it.key())) {
                Problem(Where(file, o.Name(), it.key()) + ": " + std::string(c.TypeName()) +
                        " has no such field");
            }
        }
        // "enabled" is handled here for every component, so a component type does not have to list
        // it among its fields.
        if (auto e = fields.find("enabled"); e != fields.end() && reserved.count("enabled")) {
            if (e->is_boolean()) {
                c.SetEnabled(e->get<bool>());
            } else {
                Problem(Where(file, o.Name(), "enabled") + ": expected true or false");
            }
        }
    }

    // Only the keys present are applied, so a template copy keeps the template's pose wherever the
    // scene says nothing.
    void ApplyPose(GameObject& o, const json& desc, const std::string& file) {
        Transform& t = o.GetTransform();
        if (auto p = desc.find("position"); p != desc.end()) {
            Vec3 v;
            if (ReadVec3(*p, v, 0)) {
                t.SetLocalPosition(v);
            } else {
                Problem(Where(file, o.Name(), "position") +
                        ": expected [x, y] or [x, y, z], numbers within ±1e6");
            }
        }
        if (auto r = desc.find("rotation"); r != desc.end()) {
            Vec3 v;
            float z = 0;
            // A single number is a turn about z: 90 becomes Euler(0, 0, 90). It is tried before
            // the list form.
            if (ReadFloat(*r, z)) {
                t.SetLocalRotation(Quat::Euler(0, 0, z));
            } else if (ReadVec3(*r, v, 0)) {
                t.SetLocalRotation(Quat::Euler(v.x, v.y, v.z));
            } else {
                Problem(Where(file, o.Name(), "rotation") +
                        ": expected degrees or [x, y, z] degrees, within ±1e6");
            }
        }
        if (auto s = desc.find("scale"); s != desc.end()) {
            Vec3 v;
            float u = 0;
            // A single number scales x and y and leaves z at 1, so 2 gives (2, 2, 1). The list
            // form also defaults z to 1, since 0 would flatten the object along z.
            if (ReadFloat(*s, u)) {
                t.SetLocalScale({u, u, 1});
            } else if (ReadVec3(*s, v, 1)) {
                t.SetLocalScale(v);
            } else {
                Problem(Where(file, o.Name(), "scale") + ": expected a number or [x, y(, z)], within ±1e6");
            }
        }
    }

    void ApplyHeader(GameObject& o, const json& desc, const std::string& file) {
        // The name goes first so that the problems found after it carry the object's new name.
        if (auto n = desc.find("name"); n != desc.end()) {
            n->is_string() ? o.SetName(n->get<std::string>())
                           : Problem(Where(file, o.Name(), "name") + ": expected a string");
        }
        if (auto tag = desc.find("tag"); tag != desc.end()) {
            tag->is_string() ? o.SetTag(tag->get<std::string>())
                             : Problem(Where(file, o.Name(), "tag") + ": expected a string");
        }
        if (auto l = desc.find("layer"); l != desc.end()) {
            // The integer test looks at the stored JSON type, so 3 is accepted and 3.0 is not.
            if (auto n = l->is_number_integer() ? ReadInt(*l, 0, 31) : std::nullopt) {
                o.SetLayer(*n);
            } else {
                Problem(Where(file, o.Name(), "layer") + ": expected an integer from 0 to 31");
            }
        }
        if (auto a = desc.find("active"); a != desc.end()) {
            if (a->is_boolean()) {
                o.SetActive(a->get<bool>());
            } else {
                Problem(Where(file, o.Name(), "active") + ": expected true or false");
            }
        }
    }

    // Adds the listed components in file order. On a template copy they join the ones the template
    // has already made. A bad entry is reported and skipped, and the rest are still added.
    void AddComponents(GameObject& o, const json& desc, const std::string& file, GameObject* scope) {
        auto comps = desc.find("components");
        if (comps == desc.end()) {
            return;
        }
        if (!comps->is_array()) {
            Problem(Where(file, o.Name(), "components") + ": expected a list");
            return;
        }
        for (const auto& cd : *comps) {
            if (!cd.is_object() || !cd.contains("type") || !cd["type"].is_string()) {
                Problem(Where(file, o.Name(), "components") + ": each component needs a \"type\" name");
                continue;
            }
            std::string type = cd["type"].get<std::string>();
            // Without a registry every type counts as unknown and is reported like a misspelt one.
            auto made = loader.context->registry ? loader.context->registry->Create(type) : nullptr;
            if (!made) {
                Problem(Where(file, o.Name()) + ": unknown component type '" + type + "'");
                continue;
            }
            // The component joins its object before its fields are read, because pending
            // references keep addresses inside it.
            Component* c = o.AddComponent(std::move(made));
            ApplyFields(*c, cd, file, o, scope, {"type", "enabled"});
        }
    }

    // Changes fields on components that a template has already made, keyed by component type name.
    // It never adds a component; a name the object lacks is a problem.
    void ApplyOverrides(GameObject& o, const json& desc, const std::string& file, GameObject* scope) {
        auto f = desc.find("fields");
        if (f == desc.end()) {
            return;
        }
        if (!f->is_object()) {
            Problem(Where(file, o.Name(), "fields") + ": expected {\"Component\": {field: value}}");
            return;
        }
        for (auto it = f->begin(); it != f->end(); ++it) {
            Component* target = nullptr;
            // The first component of the type is taken, so when an object has two of the same type
            // the second cannot be reached from here.
            for (const auto& c : o.Components()) {
                if (c->TypeName() == it.key()) {
                    target = c.get();
                    break;
                }
            }
            if (!target) {
                Problem(Where(file, o.Name(), it.key()) + ": the object has no " + it.key() +
                        " to set fields on");
                continue;
            }
            if (!it.value().is_object()) {
                Problem(Where(file, o.Name(), it.key()) + ": expected {field: value}");
                continue;
            }
            ApplyFields(*target, it.value(), file, o, scope, {"enabled"});
        }
    }

    std::string Chain(const std::string& last) const {
        std::string out;
        for (const auto& name : chain) {
            out += name + " > ";
        }
        return out + last;
    }

    // Creates one object tree (deferred); returns null only when nothing could be made.
    GameObject* Object(const json& desc, GameObject* parent, const std::string& file, GameObject* scope) {
        if (overBudget) {
            return nullptr;
        }
        if (!desc.is_object()) {
            Problem(file + ": an object must be a JSON object");
            return nullptr;
        }
        static const std::set<std::string> keys = {"name",     "tag",   "layer",    "active",     "position",
                                                   "rotation", "scale", "template", "components", "fields",
                                                   "children", "id",    "comment"};
        std::string label =
            desc.contains("name") && desc["name"].is_string() ? desc["name"].get<std::string>() : "?";
        for (auto it = desc.begin(); it != desc.end(); ++it) {
            if (!keys.count(it.key())) {
                Problem(Where(file, label, it.key()) + ": unknown object property");
            }
        }
        GameObject* o = nullptr;
        GameObject* ownScope = scope;
        if (auto t = desc.find("template"); t != desc.end()) {
            if (!t->is_string()) {
                Problem(Where(file, label, "template") + ": expected a template name");
                return nullptr;
            }
            std::string error;
            const TemplateLibrary::Entry* entry = loader.templates->Find(t->get<std::string>(), error);
            if (!entry) {
                Problem(Where(file, label, "template") + ": " + error);
                return nullptr;
            }
            const std::string name = t->get<std::string>();
            if (std::find(chain.begin(), chain.end(), name) != chain.end()) {
                Problem(Where(file, label, "template") + ": template '" + name + "' contains itself (" +
                        Chain(name) + ")");
                return nullptr;
            }
            if (depth >= MaxTemplateDepth) {
                Problem(Where(file, label, "template") + ": templates nest deeper than " +
                        std::to_string(MaxTemplateDepth) + " (" + Chain(name) + ")");
                return nullptr;
            }
            ++depth;
            chain.push_back(name);
            o = Object(*entry->doc, parent, entry->file, nullptr);
            chain.pop_back();
            --depth;
            if (!o) {
                return nullptr;
            }
            ownScope = o;
            ApplyHeader(*o, desc, file);
            ApplyPose(*o, desc, file);
            ApplyOverrides(*o, desc, file, scope ? scope : o);
        } else {
            if (++built > MaxBuiltObjects) {
                overBudget = true;
                Problem(file + ": the scene would build more than " + std::to_string(MaxBuiltObjects) +
                        " objects; the rest are not made");
                return nullptr;
            }
            o = &scene.CreateObjectDeferred(label, parent);
            if (!scope) {
                ownScope = o; // a template's root is the scope of its own references
            }
            ApplyHeader(*o, desc, file);
            ApplyPose(*o, desc, file);
        }
        if (auto id = desc.find("id"); id != desc.end()) {
            if (!id->is_string() || id->get<std::string>().empty()) {
                Problem(Where(file, o->Name(), "id") + ": expected a text");
            } else if (!byId.emplace(id->get<std::string>(), o).second) {
                Problem(Where(file, o->Name(), "id") + ": '" + id->get<std::string>() + "' is used twice");
            }
        }
        AddComponents(*o, desc, file, ownScope);
        if (auto ch = desc.find("children"); ch != desc.end()) {
            if (!ch->is_array()) {
                Problem(Where(file, o->Name(), "children") + ": expected a list");
            } else if (childDepth >= MaxChildDepth) {
                Problem(Where(file, o->Name(), "children") + ": objects nest deeper than " +
                        std::to_string(MaxChildDepth) + " levels");
            } else {
                ++childDepth;
                for (const auto& cd : *ch) {
                    Object(cd, o, file, ownScope);
                }
                --childDepth;
            }
        }
        return o;
    }

    // Tries the forms from most to least specific: "." is the object itself, "./Arm" is below it,
    // "#door" is an id, and other paths are tried in the scope before the whole scene. Returns
    // null when nothing matches.
    GameObject* Lookup(const PendingRef& r) const {
        std::string_view path = r.path;
        if (path == ".") {
            return r.self;
        }
        if (path.starts_with("./")) {
            return r.self->FindChild(path.substr(2));
        }
        if (path.starts_with("#")) {
            auto it = byId.find(std::string(path.substr(1)));
            return it == byId.end() ? nullptr : it->second;
        }
        auto slash = path.find('/');
        // "Player/Hand" splits into "Player" and "Hand". Without a slash, substr with npos takes
        // the whole path and the rest is empty.
        std::string_view first = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (r.scope) {
            if (r.scopeName == first || r.scope->Name() == first) {
                return rest.empty() ? r.scope : r.scope->FindChild(rest);
            }
            // The scope is searched before the scene, so two copies of one template each find
            // their own parts and not each other's.
            if (GameObject* inside = r.scope->FindChild(path)) {
                return inside;
            }
        }
        GameObject* head = scene.Find(first, true);
        if (!head) {
            return nullptr;
        }
        return rest.empty() ? head : head->FindChild(rest);
    }

    // Must run after all objects of the build exist. References are handled in the order they were
    // read, so a path given by an override is written after the template's own path for that field
    // and replaces it. A path that finds nothing is reported and leaves its slot as it was.
    void ResolveRefs() {
        for (auto& r : refs) {
            GameObject* target = Lookup(r);
            if (!target) {
                Problem(Where(r.file, r.object, r.field) + ": no object '" + r.path + "'");
                continue;
            }
            if (r.objectSlot) {
                *r.objectSlot = target;
            } else if (r.listSlot) {
                (*r.listSlot)[r.listIndex] = target;
            } else if (r.componentSlot) {
                // Finding the object is not enough here: the slot picks a component from it. If
                // there is none, the problem is recorded and the slot is set to null.
                Component* c = r.componentSlot->pick(*target);
                if (!c) {
                    Problem(Where(r.file, r.object, r.field) + ": object '" + r.path + "' has no " +
                            r.typeName);
                }
                r.componentSlot->Set(c);
            }
        }
        refs.clear();
    }
};

std::vector<std::string> SceneLoader::Build(Scene& scene, const nlohmann::json& doc,
                                            const std::string& file) {
    struct Build b(*this, scene);
    std::vector<GameObject*> roots;
    if (!doc.is_object()) {
        return {file + ": a scene must be a JSON object"};
    }
    auto objects = doc.find("objects");
    if (objects != doc.end()) {
        if (!objects->is_array()) {
            b.Problem(file + ": \"objects\" must be a list");
        } else {
            for (const auto& desc : *objects) {
                if (GameObject* o = b.Object(desc, nullptr, file, nullptr)) {
                    roots.push_back(o);
                }
            }
        }
    }
    b.ResolveRefs();
    for (GameObject* o : roots) {
        scene.FinishConstruction(*o);
    }
    if (auto source = doc.find("source"); source != doc.end()) {
        // The map's size, which the map importer writes beside the objects.
        const auto side = [&](const char* key) -> std::optional<int> {
            auto v = source->is_object() ? source->find(key) : source->end();
            if (!source->is_object() || v == source->end() || !v->is_number()) {
                return std::nullopt;
            }
            return WholeNumber(v->get<double>(), 1, MaxMapSide);
        };
        const std::optional<int> width = side("width"), height = side("height");
        if (width && height) {
            scene.SetMapSize({static_cast<float>(*width), static_cast<float>(*height)});
        } else {
            b.Problem(file + ": \"source\" must hold the map's width and height, whole numbers from 1 to " +
                      std::to_string(MaxMapSide));
        }
    }
    return std::move(b.problems);
}

GameObject* SceneLoader::BuildTemplate(Scene& scene, const std::string& name,
                                       std::vector<std::string>& problems) {
    struct Build b(*this, scene);
    std::string error;
    const TemplateLibrary::Entry* entry = templates->Find(name, error);
    if (!entry) {
        problems.push_back(error);
        return nullptr;
    }
    b.chain.push_back(name);
    GameObject* root = b.Object(*entry->doc, nullptr, entry->file, nullptr);
    b.chain.pop_back();
    b.ResolveRefs();
    if (root) {
        root->SetName(root->Name() + "(Clone)");
        scene.FinishConstruction(*root);
    }
    problems.insert(problems.end(), b.problems.begin(), b.problems.end());
    return root;
}

// Data problems go to the log here instead of to the caller, who gets null only when no root
// object could be made.
GameObject* SceneLoader::InstantiateTemplate(Scene& scene, const std::string& name) {
    std::vector<std::string> problems;
    GameObject* root = BuildTemplate(scene, name, problems);
    for (const auto& p : problems) {
        context->log.Error(p);
    }
    return root;
}

} // namespace engine
