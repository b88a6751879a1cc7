// LibParts.hpp: the test-facing API of the loaded library parts.
#pragma once

#include "APILibPart.hpp"
#include "IOLocation.hpp"

#include <string>
#include <vector>

namespace hostsim {

// One default parameter of a library part.
struct LibPartParameter {
    API_AddParTypeID typeID = 1;
    std::string name;
    Int32 dim1 = 0; // 0 and 0: a single value
    Int32 dim2 = 0;
    double real = 0.0;
    std::u16string text;
    std::vector<double> numbers;       // an array of a numeric type, row after row
    std::vector<std::u16string> texts; // an array of a text type, row after row
};

struct LibPartDefinition {
    std::u16string name;
    std::u16string fileName; // empty: name + ".gsm"
    std::string uniqueId;
    std::string path; // the file's location; empty: "/Library/" + file name
    double a = 1.0;
    double b = 1.0;
    std::vector<LibPartParameter> parameters;
};

// Adds a loaded library part; returns its index (from 1, in the order added).
Int32 AddLibraryPart(const LibPartDefinition& part);
int LibraryPartCount();
// Handles released by ACAPI_DisposeAddParHdl since the last Reset (the parameter handle and
// each array handle count one).
int ReleasedByAddParDispose();

// From now until Reset, ACAPI_LibPart_Search that finds nothing still writes into the record
// before it answers APIERR_BADNAME: an index one past the last part and a new location (made
// with new, the caller's to delete), as a host that fills the record while it searches does.
void LeaveFieldsAfterFailedSearch(bool leave = true);

// A parameter handle built as ACAPI_LibPart_GetParams builds one, for tests that fill entries
// themselves; release it with ACAPI_DisposeAddParHdl.
API_AddParType** MakeParameterHandle(const std::vector<LibPartParameter>& parameters);

// Reads the text of a fixed UTF-16 field up to its first zero unit or its end.
std::u16string LibPartFieldText(const GS::uchar_t* field, std::size_t capacity);

namespace detail {
// Loads the folder's "*.gsm" files in file-name order as library parts named after the file
// (without ".gsm"), each with no parameters; a file loaded before is not loaded again.
void LoadLibraryParts(const IO::Location& folder);
} // namespace detail

} // namespace hostsim
