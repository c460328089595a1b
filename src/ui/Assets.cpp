/*
 * Loads JSON layouts from a folder and turns them into trees of ParsedNode. AssetLibrary::Get
 * reads a file once, has Parse check and convert it through SpecReader, and serves later requests
 * from its cache. SpecReader walks the elements recursively and carries the path of names along,
 * so that an AssetError can say which element is wrong. A present key with a wrong type is an
 * error; an absent optional key gets a default. Keys it does not know are ignored.
 */
#include "ui/Assets.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace ui {

namespace {

using nlohmann::json;

// Converts the JSON of one asset; the asset's name is held only to begin error messages.
class SpecReader {
  public:
    explicit SpecReader(const std::string& asset) : _mAsset(asset) {}

    // Reads an element and then its children, depth first. The path is the parent's: empty for the
    // root, so a button "ok" in "dialog" under "root" is reported as root/dialog/ok.
    ParsedNode Element(const json& j, const std::string& path) {
        if (!j.is_object()) Fail(path, "an element must be a JSON object");
        ParsedNode e;
        e.name = Str(j, "name", path, "");
        // The element has no name to report yet, so the error gives the parent's path.
        if (e.name.empty()) Fail(path, "element without a \"name\"");
        std::string here = path.empty() ? e.name : path + "/" + e.name;
        static const std::set<std::string> kTypes{"Element", "Image",    "Text",   "Button",
                                                  "Input",   "Dropdown", "Slider", "ScrollList"};
        e.type = Str(j, "type", here, "Element");
        if (!kTypes.count(e.type)) Fail(here, "unknown type \"" + e.type + "\"");
        if (j.contains("pos")) {
            auto v = Floats(j["pos"], here, "pos", 2, 3);
            // A third number is optional: [10, 20] becomes 10, 20, 0. For scale below, the missing
            // third number is 1, so depth is left unscaled.
            e.position = {v[0], v[1], v.size() > 2 ? v[2] : 0};
        }
        if (j.contains("size")) {
            auto v = Floats(j["size"], here, "size", 2, 2);
            e.size = {v[0], v[1]};
        }
        if (j.contains("anchors")) {
            auto v = Floats(j["anchors"], here, "anchors", 4, 4);
            // The four numbers are the minimum corner's x and y, then the maximum corner's.
            e.anchorMin = {v[0], v[1]};
            e.anchorMax = {v[2], v[3]};
        }
        if (j.contains("scale")) {
            auto v = Floats(j["scale"], here, "scale", 2, 3);
            e.scale = {v[0], v[1], v.size() > 2 ? v[2] : 1};
        }
        e.active = Bool(j, "active", here, true);
        // Keys tested with contains first keep ParsedNode's own default when absent; the others
        // take the fallback written in the call.
        if (j.contains("sprite")) e.sprite = Str(j, "sprite", here, "");
        if (j.contains("color")) e.color = ColorOf(j["color"], here);
        if (j.contains("text")) e.text = Str(j, "text", here, "");
        e.fontSize = Int(j, "fontSize", here, 24);
        if (j.contains("textColor")) e.textColor = ColorOf(j["textColor"], here);
        e.align = Str(j, "align", here, "center");
        e.interactable = Bool(j, "interactable", here, true);
        e.backKey = Bool(j, "backKey", here, false);
        if (j.contains("options")) e.options = Strings(j["options"], here, "options");
        if (j.contains("value")) {
            if (!j["value"].is_number()) Fail(here, "\"value\" must be a number");
            e.value = j["value"].get<double>();
        }
        e.placeholder = Str(j, "placeholder", here, "");
        e.password = Bool(j, "password", here, false);
        e.characterLimit = Int(j, "limit", here, 0);
        if (j.contains("animator")) {
            const json& a = j["animator"];
            // The short form is just a clip name and leaves the enabled flag and seconds at
            // ParsedNode's defaults. The object form falls back to the clip "pulse" and to
            // disabled.
            if (a.is_string()) {
                e.animator = a.get<std::string>();
            } else if (a.is_object()) {
                e.animator = Str(a, "clip", here, "pulse");
                e.animatorEnabled = Bool(a, "enabled", here, false);
                if (a.contains("seconds")) {
                    // Zero seconds is accepted; only a negative number or another type is refused.
                    if (!a["seconds"].is_number() || a["seconds"].get<double>() < 0)
                        Fail(here, "\"seconds\" of an animator must be a number of seconds");
                    e.animatorSeconds = a["seconds"].get<double>();
                }
            } else {
                Fail(here, "\"animator\" must be a clip name or an object");
            }
        }
        if (j.contains("audio")) {
            const json& a = j["audio"];
            if (!a.is_object()) Fail(here, "\"audio\" must be an object");
            ParsedNode::Audio audio;
            audio.clip = Str(a, "clip", here, "");
            audio.volume = static_cast<float>(Num(a, "volume", here, 1));
            audio.loop = Bool(a, "loop", here, false);
            audio.playOnAwake = Bool(a, "playOnAwake", here, false);
            e.audio = audio;
        }
        if (j.contains("behaviours")) {
            if (!j["behaviours"].is_array()) Fail(here, "\"behaviours\" must be an array");
            for (auto& b : j["behaviours"]) e.behaviours.push_back(Behaviour(b, here));
        }
        if (j.contains("children")) {
            if (!j["children"].is_array()) Fail(here, "\"children\" must be an array");
            // Each child gets this element's full path as its parent path, and children keep their
            // order in the file.
            for (auto& c : j["children"]) e.children.push_back(Element(c, here));
        }
        return e;
    }

  private:
    ParsedBehaviour Behaviour(const json& j, const std::string& here) {
        if (!j.is_object()) Fail(here, "a behaviour must be an object");
        ParsedBehaviour b;
        b.className = Str(j, "class", here, "");
        if (b.className.empty()) Fail(here, "behaviour without a \"class\"");
        if (j.contains("refs")) {
            if (!j["refs"].is_object()) Fail(here, "\"refs\" must be an object");
            for (auto& [key, value] : j["refs"].items()) {
                // A single string is stored as a list of one, so users of refs handle one shape:
                // "ok" becomes {"ok"}.
                if (value.is_string())
                    b.refs[key] = {value.get<std::string>()};
                else
                    b.refs[key] = Strings(value, here, "refs." + key);
            }
        }
        return b;
    }

    // Builds "asset: element 'root/ok': reason", leaving out the element part while the path is
    // empty. It never returns, so the checks above need no else branch.
    [[noreturn]] void Fail(const std::string& path, const std::string& what) {
        throw AssetError(_mAsset + ": " + (path.empty() ? "" : "element '" + path + "': ") + what);
    }
    // Only a missing key yields the fallback; a null or a number under the key is an error. The
    // three readers below follow the same rule.
    std::string Str(const json& j, const char* key, const std::string& path, const std::string& fallback) {
        if (!j.contains(key)) return fallback;
        if (!j[key].is_string()) Fail(path, std::string("\"") + key + "\" must be a string");
        return j[key].get<std::string>();
    }
    bool Bool(const json& j, const char* key, const std::string& path, bool fallback) {
        if (!j.contains(key)) return fallback;
        if (!j[key].is_boolean()) Fail(path, std::string("\"") + key + "\" must be true or false");
        return j[key].get<bool>();
    }
    double Num(const json& j, const char* key, const std::string& path, double fallback) {
        if (!j.contains(key)) return fallback;
        if (!j[key].is_number()) Fail(path, std::string("\"") + key + "\" must be a number");
        return j[key].get<double>();
    }
    int Int(const json& j, const char* key, const std::string& path, int fallback) {
        if (!j.contains(key)) return fallback;
        // Decides by how the number is written: 24 passes, 24.0 is refused.
        if (!j[key].is_number_integer()) Fail(path, std::string("\"") + key + "\" must be a whole number");
        return j[key].get<int>();
    }
    // Both limits are inclusive. With 2 and 3 the message asks for "2 to 3 numbers", with equal
    // limits for just the one count.
    std::vector<float> Floats(const json& j, const std::string& path, const std::string& key, size_t min,
                              size_t max) {
        if (!j.is_array() || j.size() < min || j.size() > max)
            Fail(path, "\"" + key + "\" must be an array of " + std::to_string(min) +
                           (min == max ? "" : " to " + std::to_string(max)) + " numbers");
        std::vector<float> out;
        for (auto& v : j) {
            if (!v.is_number()) Fail(path, "\"" + key + "\" must hold numbers");
            out.push_back(v.get<float>());
        }
        return out;
    }
    std::vector<std::string> Strings(const json& j, const std::string& path, const std::string& key) {
        if (!j.is_array()) Fail(path, "\"" + key + "\" must be an array of strings");
        std::vector<std::string> out;
        for (auto& v : j) {
            if (!v.is_string()) Fail(path, "\"" + key + "\" must hold strings");
            out.push_back(v.get<std::string>());
        }
        return out;
    }
    Color ColorOf(const json& j, const std::string& path) {
        if (!j.is_string()) Fail(path, "a colour must be \"#RRGGBB\" or \"#RRGGBBAA\"");
        std::string s = j.get<std::string>();
        // The length check comes first, so the character reads below stay inside the string.
        if (s.size() != 7 && s.size() != 9) Fail(path, "a colour must be \"#RRGGBB\" or \"#RRGGBBAA\"");
        // Reads two hex digits from the given position and scales them to 0..1: "80" gives 8 * 16
        // + 0 = 128, and 128 / 255 is about 0.502.
        auto hex = [&](size_t at) {
            unsigned v = 0;
            for (size_t i = at; i < at + 2; ++i) {
                char c = s[i];
                v *= 16;
                if (c >= '0' && c <= '9')
                    v += static_cast<unsigned>(c - '0');
                else if (c >= 'a' && c <= 'f')
                    v += static_cast<unsigned>(c - 'a' + 10);
                else if (c >= 'A' && c <= 'F')
                    v += static_cast<unsigned>(c - 'A' + 10);
                else
                    Fail(path, "bad colour \"" + s + "\"");
            }
            return static_cast<float>(v) / 255.0f;
        };
        if (s[0] != '#') Fail(path, "bad colour \"" + s + "\"");
        // Without an alpha pair the colour is opaque.
        return {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
    }

    std::string _mAsset;
};

}  // namespace

AssetLibrary::AssetLibrary(std::string folder) : _mFolder(std::move(folder)) {}

ParsedAsset AssetLibrary::Parse(const std::string& name, const std::string& jsonText) {
    // With exceptions turned off, bad JSON comes back as a discarded value, which is reported as
    // an AssetError like the other faults.
    json j = json::parse(jsonText, nullptr, false);
    if (j.is_discarded()) throw AssetError(name + ": not valid JSON");
    ParsedAsset spec;
    spec.name = name;
    spec.root = SpecReader(name).Element(j, "");
    return spec;
}

// Checks only that the file is there, so Get can still throw on its content. A file system error
// counts as not existing.
bool AssetLibrary::Exists(const std::string& name) const {
    if (_mCache.count(name)) return true;
    std::error_code ec;
    return std::filesystem::is_regular_file(_mFolder + "/" + name + ".json", ec);
}

// The reference points to a heap object owned by the cache, so it stays valid when more assets are
// added.
const ParsedAsset& AssetLibrary::Get(const std::string& name) {
    if (auto it = _mCache.find(name); it != _mCache.end()) return *it->second;
    // Names may contain slashes, as in "Scenes/Home", but ".." is refused because it could lead
    // out of the folder.
    if (name.empty() || name.find("..") != std::string::npos)
        throw AssetError("bad asset name \"" + name + "\"");
    std::ifstream in(_mFolder + "/" + name + ".json", std::ios::binary);
    if (!in) throw AssetError(name + ": no such asset (looked in " + _mFolder + ")");
    std::stringstream buffer;
    buffer << in.rdbuf();
    // Parsing comes before the cache entry is made, so a broken file leaves none behind and is
    // read again on the next call.
    auto spec = std::make_unique<ParsedAsset>(Parse(name, buffer.str()));
    return *(_mCache[name] = std::move(spec));
}

// Names come back in the form Get takes, such as "Scenes/Home". Subfolders are not searched, and a
// missing folder adds no names.
std::vector<std::string> AssetLibrary::List() const {
    std::vector<std::string> names;
    for (const char* kind : {"Scenes", "Prefabs"}) {
        std::error_code ec;
        for (auto& entry : std::filesystem::directory_iterator(_mFolder + "/" + kind, ec))
            if (entry.path().extension() == ".json")
                names.push_back(std::string(kind) + "/" + entry.path().stem().string());
    }
    // Directory order is unspecified, so sorting gives a stable list.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace ui
