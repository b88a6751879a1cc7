// HostAPI.hpp: every host framework the add-on uses, as the stand-in provides them.
#pragma once

#include "API3D.hpp"
#include "APIAddOnCalls.hpp"
#include "APIAttributes.hpp"
#include "APIBase.hpp"
#include "APIElements.hpp"
#include "APIErrors.hpp"
#include "APILibPart.hpp"
#include "APISelectors.hpp"
#include "APITypeIds.hpp"
#include "DGDialogs.hpp"
#include "DGImage.hpp"
#include "GSCollections.hpp"
#include "GSRoot.hpp"
#include "GXImage.hpp"
#include "IOLocation.hpp"
