#pragma once
// Program-wide objects (the display units, the prompts, the locale, the settings helper,
// the project list, the string tables, the page setup, the file recogniser, the message
// bus, the scatter analysis, the DUV exporter) exist once, but core code reaches each
// through one replaceable slot, so that a test or a second front end can put its own in
// place for a while and the next test finds the built-in one again.
#include <type_traits>

namespace vorn {

// The slot of one program-wide object of type T: a built-in instance (of class TBuiltIn)
// made on first use, unless another one is installed.
template <class T, class TBuiltIn = std::remove_const_t<T>> class TProgramWide {
public:
  constexpr TProgramWide() = default;
  TProgramWide(const TProgramWide&) = delete;
  TProgramWide& operator=(const TProgramWide&) = delete;

  T& Get() { return Installed ? *Installed : BuiltIn(); }
  // Makes object the program-wide instance (the caller keeps ownership and keeps it alive
  // while it is installed); nullptr restores the built-in one. Returns the instance in
  // place before.
  T* Install(T* object) {
    T* previous = &Get();
    Installed = object == &BuiltIn() ? nullptr : object;
    return previous;
  }

private:
  T* Installed = nullptr;
  static T& BuiltIn() {
    static TBuiltIn instance;
    return instance;
  }
};

// Installs one object in a program-wide slot for the lifetime of the guard and puts the
// previous one back when it ends (tests, windowless runs). Install is the slot's setter
// (SetCurrentUnits, SetPrompts, ...). Guards nest; end them in reverse order.
template <class T, T* (*Install)(T*)> class TInstallGuard {
public:
  explicit TInstallGuard(T& object) : Previous(Install(&object)) {}
  ~TInstallGuard() { Install(Previous); }
  TInstallGuard(const TInstallGuard&) = delete;
  TInstallGuard& operator=(const TInstallGuard&) = delete;

private:
  T* Previous;
};

} // namespace vorn
