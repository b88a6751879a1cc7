// ElementHeads.hpp: an element header's type, wherever the generation keeps it.
#pragma once

#include "HostAPI.hpp"

inline void SetType(API_Elem_Head& head, API_ElemTypeID typeID) {
#if HOST_API_GENERATION >= 26
    head.type.typeID = typeID;
#else
    head.typeID = typeID;
#endif
}

inline API_ElemTypeID TypeOf(const API_Elem_Head& head) {
#if HOST_API_GENERATION >= 26
    return head.type.typeID;
#else
    return head.typeID;
#endif
}
