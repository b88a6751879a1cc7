// Smart_AddParT.cpp: release of the owned parameter handle.
#include "libpart/Smart_AddParT.hpp"

QX_AddParT::~QX_AddParT() { ACAPI_DisposeAddParHdl(&handle); }
