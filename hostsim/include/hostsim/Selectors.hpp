// Selectors.hpp: the test-facing API of the selector and pass-through calls: what they were
// passed, scripted answers, the library list and installed menu handlers.
#pragma once

#include "APIAddOnCalls.hpp"
#include "APISelectors.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace hostsim {

// The log name of a selector call, e.g. SelectorCallName("ACAPI_Environment", 'GLIB') gives
// "ACAPI_Environment 'GLIB'" (the name fault injection and handlers use too).
std::string SelectorCallName(const char* function, Int32 selector);

// Argument of a logged call: a pointer's address or an integer's value.
using CallArg = std::uintptr_t;
template <typename T> CallArg Arg(T* pointer) { return reinterpret_cast<CallArg>(pointer); }
template <typename T> CallArg Arg(const T* pointer) { return reinterpret_cast<CallArg>(pointer); }
inline CallArg Arg(std::nullptr_t) { return 0; }
inline CallArg Arg(long long value) { return static_cast<CallArg>(value); }

struct PassedCall {
    std::string name;
    std::vector<CallArg> args;
};
// Every selector and pass-through call since the last Reset, with its arguments in order
// (selector calls: the parameters after the selector; ACAPI_Element_Tool: the guid list, then
// the parameter).
const std::vector<PassedCall>& PassedCalls();

// Replaces a call's behaviour (built-in or none) until Reset; the handler gets the logged
// arguments and answers the call's code.
using CallHandler = std::function<GSErrCode(const std::vector<CallArg>& args)>;
void SetCallHandler(const std::string& name, CallHandler handler);

namespace detail {
// For the stand-in's own sources: gives a logged call behaviour of its own (the point input,
// the process window, the 3D model, ...). Register once from a static object; it survives
// Reset, and a test's SetCallHandler still takes precedence. An empty behaviour removes it.
void RegisterCallBehaviour(const std::string& name, CallHandler behaviour);
} // namespace detail

// ---- Library list ----

const GS::Array<API_LibraryInfo>& LibraryList();
void SetLibraryList(const GS::Array<API_LibraryInfo>& libraries);
// The list after each change by 'SLIB' or 'ALIB', as paths.
const std::vector<std::vector<std::string>>& LibraryListChanges();
// Called with each location that a change lists newly.
void OnFolderListed(std::function<void(const IO::Location&)> listener);

// ---- Menus ----

struct RegisteredMenu {
    short menuResID;
    short promptResID;
    APIMenuCodeID code;
    GSFlags flags;
};
const std::vector<RegisteredMenu>& RegisteredMenus();
// The handler installed for a menu; null when none.
APIMenuCommandProc MenuHandler(short menuResID);

} // namespace hostsim
