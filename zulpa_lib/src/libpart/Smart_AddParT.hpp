// Smart_AddParT.hpp: sole owner of a host additional-parameter handle.
#pragma once

#include "HostAPI.hpp"

class QX_AddParT {
public:
    // Takes ownership of handle (null allowed).
    explicit QX_AddParT(API_AddParType** handle) : handle(handle) {}
    // Releases the handle with ACAPI_DisposeAddParHdl; never throws (a failure is reported).
    ~QX_AddParT();
    QX_AddParT(const QX_AddParT&) = delete;
    QX_AddParT& operator=(const QX_AddParT&) = delete;

    API_AddParType** Get() const { return handle; }

private:
    API_AddParType** handle;
};
