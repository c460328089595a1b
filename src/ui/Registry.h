/*
 * Holds one factory per class name: Register stores it, and Create runs it to hand the caller a
 * new object that the caller owns.
 */
#pragma once
// Maps behaviour class names, as layouts write them, to factories.
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace ui {

class Behaviour;

class BehaviourRegistry {
  public:
    using Factory = std::function<std::unique_ptr<Behaviour>()>;
    template <class T>
    void Register(const std::string& className) {
        // Registering a name again replaces its earlier factory.
        _mFactories[className] = [] { return std::make_unique<T>(); };
    }
    std::unique_ptr<Behaviour> Create(const std::string& className) const;
    bool Has(const std::string& className) const { return _mFactories.count(className) > 0; }

  private:
    std::map<std::string, Factory> _mFactories;
};

}  // namespace ui
