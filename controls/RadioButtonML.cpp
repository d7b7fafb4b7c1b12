// The multi-line radio button; its behaviour lives in the shared multi-line button.
#include "controls/RadioButtonML.h"
