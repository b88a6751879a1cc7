// HostSetup.hpp: the host every test starts from (set up by the shared test main).
#pragma once

#include <string>

// Resets the host, places the add-on module in the add-on data folder and loads the add-on's
// resource file; the shared main does this before every test.
void ResetHostForTest();
// Where the add-on module sits: the add-on data folder + "/Pelmo_AC" + generation.
std::string AddOnModulePath();
std::string ResourceFilePath();
