// The conversion's progress window in the user's language: every caption and the overwrite question
// from the text table, read when the window object is made.
#pragma once

#include "app/KVLProgressDialogs.h"
#include "localisation/SprConsts.h"

namespace rs {

class TFileProcessProgressObjSpr : public TFileProcessProgressObj
{
public:
    // Every text comes from the table of the loaded language, the question's explanation too, which
    // names the overwriting button by its caption there. The language is kept in the signature for its
    // callers; the texts follow the table as it is loaded.
    TFileProcessProgressObjSpr(QObject* owner, bool showTargetFile, int32_t fileCount, LanguageId language);
};

} // namespace rs
