// APILibPart.hpp: library-part records, additional-parameter entries and the library-part
// calls.
//
// Layouts are the stand-in's own. Fixed text fields hold their limit plus a terminating zero
// unit, so a text of exactly the limit fits.
#pragma once

#include "APIBase.hpp"
#include "GSRoot.hpp"
#include "IOLocation.hpp"

// Capacity of a library part's name and file-name fields (256 units plus the terminator).
constexpr int API_LibPartTextCapacity = 257;
// Capacity of a library part's 8-bit unique id, terminator included.
constexpr int API_LibPartIdCapacity = 128;

// A loaded library part. Zero it before use.
struct API_LibPart {
    Int32 index;                                   // from 1; valid after a successful search
    GS::uchar_t name[API_LibPartTextCapacity];     // the part's name
    GS::uchar_t fileName[API_LibPartTextCapacity]; // the file name, name + ".gsm"
    char uniqueId[API_LibPartIdCapacity];
    // Set by a successful search to a location made with new; the caller deletes it.
    IO::Location* location;
};

// Capacity of a parameter's 8-bit name, terminator included.
constexpr int API_AddParNameCapacity = 33;
// Capacity of a parameter's text value (256 units plus the terminator).
constexpr int API_AddParTextCapacity = 257;

// Parameter type ids. Numeric types are 1 to 11 and 13 (9: a surface-material index); text
// types are 12 and 15. Type 0, 14 and types above 15 are kinds without a plain value.
using API_AddParTypeID = Int32;
constexpr API_AddParTypeID API_ParType_Material = 9;
constexpr API_AddParTypeID API_ParType_Text = 12;
constexpr API_AddParTypeID API_ParType_Title = 14; // a heading: no value
constexpr API_AddParTypeID API_ParType_LongText = 15;

// One entry of an additional-parameter handle (API_AddParType**, entries counted as handle
// size / sizeof(API_AddParType)).
struct API_AddParType {
    API_AddParTypeID typeID;
    char name[API_AddParNameCapacity]; // compared by length and characters
    // Array dimensions; 0 and 0 for a single value. An array holds dim1 rows of dim2 values.
    Int32 dim1;
    Int32 dim2;
    struct {
        double real;                              // single numeric value
        GS::uchar_t uStr[API_AddParTextCapacity]; // single text value
        // Array values: dim1 * dim2 doubles, or the texts one after the other, each followed
        // by a zero unit. Owned by the entry; released with the handle by
        // ACAPI_DisposeAddParHdl. Null for a single value.
        GSHandle array;
    } value;
};

// Finds a loaded library part by file name (when set), else by name, else by unique id, all
// compared exactly. On success fills index, name, file name and unique id and sets
// `location` to a new IO::Location of the part's file; on failure (APIERR_BADNAME) nothing
// changes. The two flags are not used.
GSErrCode ACAPI_LibPart_Search(API_LibPart* libPart, bool warnings, bool noDefaults);

// The default parameters of library part libInd: its sizes a and b, and a new handle of
// *addParNum entries (array values in new handles of their own). APIERR_BADINDEX for an index
// that names no part. Any output pointer may be null except addPars.
GSErrCode ACAPI_LibPart_GetParams(Int32 libInd, double* a, double* b, Int32* addParNum,
                                  API_AddParType*** addPars);

// Releases a parameter handle and every array handle of its entries, and sets it to null.
// A null handle is ignored.
GSErrCode ACAPI_DisposeAddParHdl(API_AddParType*** addPars);
