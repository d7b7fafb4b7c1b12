// The conversion's progress window in the user's language: every caption and the overwrite question
// from the text table, read when the window object is made.
#pragma once

#include "app/KVLProgressDialogs.h"
#include "localisation/SprConsts.h"

namespace rs {

class TFileProcessProgressObjSpr : public TFileProcessProgressObj
{
public:
    // The language picks the question's explanation, which the text table does not hold: German for
    // German, English for every other language.
    TFileProcessProgressObjSpr(QObject* owner, bool showTargetFile, int32_t fileCount, LanguageId language);
};

} // namespace rs
