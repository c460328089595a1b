/*
 * Resolves the names a behaviour's Bind asks for, either to elements below the scope or to strings
 * held in the spec's refs. A lookup that fails appends a message to one error list instead of
 * throwing, so Bind can run on and the list can name several faults at once. The messages carry
 * the asset, the class and the field, and are read through errors() afterwards.
 */
#include "ui/Binder.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace ui {

namespace {

std::string Demangle(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    // Falls back to the raw type name when demangling fails, so an error message still has
    // something to print.
    std::string text = status == 0 && name ? name.get() : type.name();
    if (text.rfind("ui::", 0) == 0) text = text.substr(4);
    return text;
}

}  // namespace

// Scope, spec and library are kept by reference and must outlive the binder; only the asset name
// is copied.
Binder::Binder(Element& scope, const ParsedBehaviour& spec, const std::string& assetName,
               AssetLibrary& assets)
    : _mScope(scope), _mSpec(spec), _mAssetName(assetName), _mAssets(assets) {}

// Must resolve names in the same order as Lookup: Fields stops at the first index this denies, and
// then calls Field for those it accepts.
bool Binder::HasElement(const std::string& name) const {
    if (auto it = _mSpec.refs.find(name); it != _mSpec.refs.end() && it->second.size() == 1)
        return _mScope.FindPath(it->second[0]) != nullptr;
    return _mScope.name == name || _mScope.Find(name) != nullptr;
}

Element* Binder::Lookup(const std::string& name) {
    Element* e = nullptr;
    // A ref with exactly one entry replaces the search by name, with no fallback if its path leads
    // nowhere. A ref with none or several entries is ignored here.
    if (auto it = _mSpec.refs.find(name); it != _mSpec.refs.end() && it->second.size() == 1)
        e = _mScope.FindPath(it->second[0]);
    else if (_mScope.name == name)
        e = &_mScope;
    else
        e = _mScope.Find(name);
    if (!e) Missing(name);
    return e;
}

void Binder::Missing(const std::string& name) {
    _mErrors.push_back(_mAssetName + ": " + _mSpec.className + " field '" + name + "': no element named '" +
                       name + "'");
}

void Binder::Mistyped(const std::string& name, Element* e, const std::type_info& wanted) {
    std::string has;
    for (auto& c : e->components()) has += (has.empty() ? "" : ", ") + std::string(c->TypeName());
    _mErrors.push_back(_mAssetName + ": " + _mSpec.className + " field '" + name + "': element '" +
                       e->PathFromRoot() + "' is not a " + Demangle(wanted) +
                       " (it has: " + (has.empty() ? "nothing" : has) + ")");
}

void Binder::Template(const std::string& name, std::string& out) {
    auto it = _mSpec.refs.find(name);
    if (it == _mSpec.refs.end() || it->second.size() != 1) {
        _mErrors.push_back(_mAssetName + ": " + _mSpec.className + " field '" + name +
                           "': no template named in refs");
        return;
    }
    // Checked at bind time, so a misspelt template is reported on load; `out` keeps its old value
    // on failure.
    if (!_mAssets.Exists(it->second[0])) {
        _mErrors.push_back(_mAssetName + ": " + _mSpec.className + " field '" + name +
                           "': no template asset '" + it->second[0] + "'");
        return;
    }
    out = it->second[0];
}

void Binder::Value(const std::string& name, std::string& out) {
    auto it = _mSpec.refs.find(name);
    if (it == _mSpec.refs.end() || it->second.size() != 1) {
        _mErrors.push_back(_mAssetName + ": " + _mSpec.className + " field '" + name + "': no value in refs");
        return;
    }
    out = it->second[0];
}

// Unlike Value, accepts a list of any length, an empty one included; only an absent key is an
// error.
void Binder::Values(const std::string& name, std::vector<std::string>& out) {
    auto it = _mSpec.refs.find(name);
    if (it == _mSpec.refs.end()) {
        _mErrors.push_back(_mAssetName + ": " + _mSpec.className + " field '" + name +
                           "': no values in refs");
        return;
    }
    out = it->second;
}

}  // namespace ui
