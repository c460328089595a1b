#pragma once
// Scenes and templates as data: parsed once from JSON files under the asset folder.
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/Vec.h"

namespace ui {

// A load error: names the asset and, where one is to blame, the element.
class AssetError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A behaviour as a scene file attaches it to a node: its class and what it binds besides elements.
struct ParsedBehaviour {
    std::string className;
    // Named values a behaviour binds besides elements: template names, sprite and clip names,
    // or an element path where a field's element is not named after the field.
    std::map<std::string, std::vector<std::string>> refs;
};

// One element of a scene or template file as parsed, before anything is made of it.
struct ParsedNode {
    std::string name;
    std::string type = "Element";  // Element, Image, Text, Button, Input, Dropdown, Slider, ScrollList
    Vec3 position;
    Vec2 size;
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec3 scale{1, 1, 1};
    bool active = true;
    std::optional<std::string> sprite;
    std::optional<Color> color;
    std::optional<std::string> text;
    int fontSize = 24;
    std::optional<Color> textColor;
    std::string align = "center";
    bool interactable = true;
    bool backKey = false;
    std::vector<std::string> options;
    double value = 0;
    std::string placeholder;
    bool password = false;
    int characterLimit = 0;
    std::optional<std::string> animator;  // clip name; present means the element has an Animator
    bool animatorEnabled = false;
    double animatorSeconds = 0;  // the clip's length where it has one of its own (a bar running down)
    struct Audio {
        std::string clip;
        float volume = 1;
        bool loop = false;
        bool playOnAwake = false;
    };
    std::optional<Audio> audio;
    std::vector<ParsedBehaviour> behaviours;
    std::vector<ParsedNode> children;
};

// A whole scene or template file as parsed: its name and its root node.
struct ParsedAsset {
    std::string name;  // "Scenes/Login"
    ParsedNode root;
};

class AssetLibrary {
  public:
    explicit AssetLibrary(std::string folder);
    // Parses "<folder>/<name>.json" the first time it is asked for; throws AssetError.
    const ParsedAsset& Get(const std::string& name);
    bool Exists(const std::string& name) const;
    const std::string& folder() const { return _mFolder; }
    // Every asset under Scenes/ and Prefabs/, by name.
    std::vector<std::string> List() const;

    static ParsedAsset Parse(const std::string& name, const std::string& jsonText);

  private:
    std::string _mFolder;
    std::map<std::string, std::unique_ptr<ParsedAsset>> _mCache;
};

}  // namespace ui
