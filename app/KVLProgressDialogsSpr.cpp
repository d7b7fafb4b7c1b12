// The conversion's progress window with its texts taken from the text table.
#include "app/KVLProgressDialogsSpr.h"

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
    StrCaption = SprText(456);
    StrStatus = SprText(199) + ":";
    StrCurrentFile = SprText(450) + ":";
    StrSourceFile = SprText(224) + ":";
    StrTargetFile = SprText(223) + ":";
    StrCancel = SprText(157);
    StrQuestionHeader = SprText(460);
    StrRememberDecisionForFurtherConflicts = SprText(127);
    StrYes = SprText(150);
    StrYesToAll = SprText(152);
    StrNo = SprText(151);
    StrNoToAll = SprText(153);
    StrFileAlreadyExists = SprText(122);
    // The base keeps its German explanation for German.
    if (language != kLanguageIdDE)
        StrQuestionDesc = kQuestionDescriptionEN;
}

} // namespace rs
