// The identity of Runeshift, with its pictures from the program's resources (drawn by
// tools/gen_app_pictures.py).
#include "app/ProgramIdentity.h"

#include "app/KVTProgObj.h"
#include "localisation/SprProgramTexts.h"

#include <QImage>

// Kept outside namespace rs, because Qt's Q_INIT_RESOURCE cannot be used inside a namespace; it
// registers the compiled app_pictures resources so that the ":/" paths below resolve.
static void InitAppPictures() { Q_INIT_RESOURCE(app_pictures); }

namespace rs {

namespace {

    // Decodes the splash and header pictures from the registered resources into the program
    // object; a picture that cannot be read stays a null QImage.
    void LoadProgramPictures(TKVTProgObj& program)
    {
        program.ImgSplashScreenEN = QImage(QStringLiteral(":/splash_en.png"));
        program.ImgSplashScreenDE = QImage(QStringLiteral(":/splash_de.png"));
        program.ImgHeaderEN = QImage(QStringLiteral(":/header_en.png"));
    }

} // namespace

void ApplyProgramIdentity(TKVTProgObj& program, TPictureLoading pictures)
{
    // Registers the resources first, so that pictures loaded now, or later through PictureLoader,
    // are found.
    InitAppPictures();
    program.ProgID = kRuneshiftProgID;
    program.SetProgName(kRuneshiftProgName);
    program.ProgNameDE = kRuneshiftProgName;
    program.ProgYear = kRuneshiftProgYear;
    program.SetProgFileExtSettings(kRuneshiftSettingsExt);
    program.SetLanguages({ langEN, langDE, langES, langFR, langPL, langRU, langAR, langZHSIMP });
    program.ColorLinks = 11891284;
    program.EnableBatchProcessor = true;
    program.BatchMode = false;
    program.InstanceWillBeClosed = false;
    program.ProgWebsiteEN = ProgramPageAddress(kLanguageIdEN);
    program.ProgWebsiteDE = ProgramPageAddress(kLanguageIdDE);
    program.ProgWebsiteES = ProgramPageAddress(kLanguageIdES);
    program.ProgWebsiteFR = ProgramPageAddress(kLanguageIdFR);
    // With plAtStart no picture is decoded here; the loader is stored for start-up to call, so a
    // run that shows nothing skips the decoding.
    if (pictures == plNow)
        LoadProgramPictures(program);
    else
        program.PictureLoader = LoadProgramPictures;
    // The translations are thanked as the work of groups; the credits name no one.
    program.SetInfoThanks({
        "German translation: the Kovaldt Soft team",
        "Spanish and French translations: readers of the user forum",
        "Polish and Russian translations: readers of the user forum",
        "Arabic and Chinese translations: the users' community",
    });
}

} // namespace rs
