// LibPartHelpers.hpp: finding loaded library parts and writing GDL parameter values into a
// library-part instance's parameter handle.
#pragma once

#include "APILibPart.hpp"
#include "lumvex/ac/GDLParameter.hpp"

#include <string>
#include <vector>

namespace lumvex {
namespace ac {
namespace interop {

// The index of the loaded library part whose file is `name` + ".gsm"; 0 when the host finds
// none. Throws LumvexException "CopyString: limit exceeded!" when the file name and its
// terminator do not fit the host's file-name field.
int GetLibPartId(const std::u16string& name);

// Writes the parameters, in order, into the entries of addPars (a handle of `count` entries).
// An entry is named by `index`, or by `name` when the index is -1. An entry with dimensions is
// an array: a single value for it is written as a 1 x 1 array. Returns 0 when every
// parameter was written. A parameter that cannot be written stops the call and is not written
// at all (those before it stay written):
//  - APIERR_GENERAL: an index outside the handle, a name no entry has, no value, or array rows
//    of different lengths;
//  - APIERR_MEMFULL: the entry's array handle cannot be sized;
//  - LumvexException: an array whose size the host's size type cannot hold;
//  - LumvexException "CopyString: limit exceeded!": a single text longer than 256 UTF-16 units;
//  - LumvexException "Error! Unimplemented GDL parameter type!": an entry that is neither
//    numeric (types 1 to 11, 13) nor text (12, 15).
GSErrCode CopyGDLParameters(const std::vector<GDLParameter>& params, API_AddParType** addPars,
                            int count);

} // namespace interop
} // namespace ac
} // namespace lumvex
