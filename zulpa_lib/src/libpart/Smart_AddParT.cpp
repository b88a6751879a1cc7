// Smart_AddParT.cpp: release of the owned parameter handle.
#include "libpart/Smart_AddParT.hpp"

#include "lumvex/ac/interop/HostRelease.hpp"

QX_AddParT::~QX_AddParT() { lumvex::ac::interop::ReleaseAddPars(handle); }
