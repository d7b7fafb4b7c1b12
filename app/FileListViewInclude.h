// The file list for code that also uses the controls. Both name a notification type TNotifyEvent
// (the controls' one takes the control, the list's one the list), so the two headers cannot meet in
// one source file as they are; included through here, the list's type is seen under the name
// TFileListViewNotifyEvent. A type alias is only a name, so the list's members keep their one type
// in every source file. FIXME: one of the two names should change at its source.
#pragma once

#include "controls/ControlTypes.h"

#define TNotifyEvent TFileListViewNotifyEvent
#include "filelist/widgets/FileListView.h"
#undef TNotifyEvent
