// Array, splitting and text helpers; see KVLBasic.h.
#include "foundation/KVLBasic.h"
