// The toolkit's own texts in the interface language: the buttons, labels and columns of the dialogs
// it builds (the file choosers' "Look in", "File name", "Open", "Cancel", "Detail View", the
// standard buttons) come from its translation tables, which the system keeps beside the toolkit.
#pragma once

#include <string>

namespace rs {

// Replaces the toolkit's translation with the table for the locale ("de", "pt_BR", "zh_CN"); the
// toolkit's built-in English stays for "en", an empty name and a locale the system has no table
// for. The locale in force (QLocale's default, with which the toolkit writes sizes, dates and file
// types) becomes the one named, the system's for an empty name. Every open window retranslates its
// toolkit texts at once. True when a table was loaded. The locale in use asked for again changes
// nothing and reads no file.
bool UseToolkitTranslations(const std::string& localeName);

} // namespace rs
