// The multi-line check box; its behaviour lives in the shared multi-line button.
#include "controls/CheckBoxML.h"
