// The conversion's progress window with its texts taken from the text table.
#include "app/KVLProgressDialogsSpr.h"

#include "localisation/SprIds.h"
#include "localisation/SprResGlobal.h"

namespace rs {

TFileProcessProgressObjSpr::TFileProcessProgressObjSpr(
    QObject* owner, bool showTargetFile, int32_t fileCount, LanguageId)
    : TFileProcessProgressObj(owner, showTargetFile, fileCount)
{
    // Before the first language is loaded the dialog's own defaults stay.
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
    // The explanation names the button that overwrites by the caption the question shows, in every
    // language, also one whose explanation is the English text; the file and folder stay to fill.
    StrQuestionDesc = FillSprPlaceholders(SprText(kSprAFileWithTheNameX), { { "<B>", StrYes } });
}

} // namespace rs
