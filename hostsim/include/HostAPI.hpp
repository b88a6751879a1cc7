// HostAPI.hpp: every host framework the add-on uses, as the stand-in provides them.
#pragma once

#include "APIBase.hpp"
#include "APIErrors.hpp"
#include "GSRoot.hpp"
#include "IOLocation.hpp"
