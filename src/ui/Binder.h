#pragma once
// Binds a behaviour's fields to the elements and values its layout gives them, by name.
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "ui/Assets.h"
#include "ui/Element.h"
#include "ui/Object.h"

namespace ui {

class Binder {
  public:
    Binder(Element& scope, const ParsedBehaviour& spec, const std::string& assetName, AssetLibrary& assets);

    // An element named `name` (or at the path the refs give for it) under the scope. T is Element,
    // a control or a behaviour class the element carries.
    template <class T>
    void Field(const std::string& name, Ref<T>& out) {
        Element* e = Lookup(name);
        if (!e) return;
        if constexpr (std::is_same_v<T, Element>) {
            out = e;
        } else {
            T* c = e->Get<T>();
            if (!c) return Mistyped(name, e, typeid(T));
            out = c;
        }
    }
    // Elements named name[0], name[1], ... in order; at least one must exist.
    template <class T>
    void Fields(const std::string& name, std::vector<Ref<T>>& out) {
        out.clear();
        for (size_t i = 0;; ++i) {
            std::string indexed = name + "[" + std::to_string(i) + "]";
            if (!HasElement(indexed)) break;
            Ref<T> one;
            Field(indexed, one);
            out.push_back(one);
        }
        if (out.empty()) Missing(name + "[0]");
    }
    // A template's asset name, checked to exist.
    void Template(const std::string& name, std::string& out);
    // A plain value from the refs (a sprite or clip name).
    void Value(const std::string& name, std::string& out);
    void Values(const std::string& name, std::vector<std::string>& out);

    const std::vector<std::string>& errors() const { return _mErrors; }

  private:
    Element* Lookup(const std::string& name);
    bool HasElement(const std::string& name) const;
    void Missing(const std::string& name);
    void Mistyped(const std::string& name, Element* e, const std::type_info& wanted);

    Element& _mScope;
    const ParsedBehaviour& _mSpec;
    std::string _mAssetName;
    AssetLibrary& _mAssets;
    std::vector<std::string> _mErrors;
};

}  // namespace ui
