// The conversion's progress window with its texts taken from the text table.
#include "app/KVLProgressDialogsSpr.h"

#include "localisation/SprIds.h"
#include "localisation/SprResGlobal.h"

namespace rs {

namespace {

    constexpr const char* kQuestionDescriptionEN
        = "A file with the name \"<X>\" already exists in the folder \"<Y>\". "
          "If you want to replace this file with the changed file and thereby overwrite it, please click "
          "\"Yes\". "
          "Please note that overwritten files cannot be restored.";

} // namespace

TFileProcessProgressObjSpr::TFileProcessProgressObjSpr(
    QObject* owner, bool showTargetFile, int32_t fileCount, LanguageId language)
    : TFileProcessProgressObj(owner, showTargetFile, fileCount)
{
    // Before the first language is loaded the English defaults stay.
    if (SprTextTable.empty())
        return;
    StrCaption = SprText(kSprProcessingFiles);
    StrStatus = SprText(kSprStatus) + ":";
    StrCurrentFile = SprText(kSprCurrentFile) + ":";
    StrSourceFile = SprText(kSprSourceFile) + ":";
    StrTargetFile = SprText(kSprTargetFile) + ":";
    StrCancel = SprText(kSprCancel);
    StrQuestionHeader = SprText(kSprDoYouWantToOverwriteThis);
    StrRememberDecisionForFurtherConflicts = SprText(kSprRememberDecisionForFurtherConflicts);
    StrYes = SprText(kSprYes);
    StrYesToAll = SprText(kSprYesToAll);
    StrNo = SprText(kSprNo);
    StrNoToAll = SprText(kSprNoToAll);
    StrFileAlreadyExists = SprText(kSprFileAlreadyExists);
    // The base keeps its German explanation for German.
    if (language != kLanguageIdDE)
        StrQuestionDesc = kQuestionDescriptionEN;
}

} // namespace rs
