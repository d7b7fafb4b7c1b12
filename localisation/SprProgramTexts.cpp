// The program's own texts in each language that has them, and the texts built from the common
// texts of the loaded language. Languages without texts of their own keep the English ones, while
// the built texts still follow the loaded language.
#include "localisation/SprProgramTexts.h"

#include "localisation/SprIds.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

namespace rs {
namespace {

    // The maker's web site in its editions; ".invalid" is reserved, so these lead to no one's site.
    // A link opens the address it shows only where the help panel takes the host as it is: a host
    // that begins with "www.", "es." or "fr."; any other host gets "www." put in front. So the German
    // edition carries its "www." itself.
    constexpr std::string_view kWebSiteHostEN = "www.kovaldtsoft.invalid";
    constexpr std::string_view kWebSiteHostDE = "www.de.kovaldtsoft.invalid";
    constexpr std::string_view kWebSiteHostES = "es.kovaldtsoft.invalid";
    constexpr std::string_view kWebSiteHostFR = "fr.kovaldtsoft.invalid";
    constexpr std::string_view kProgramPagePath = "/runeshift/";
    // The help lines' pages stand under ".test", reserved as well, at a single path segment: the help
    // panel turns only addresses of that shape (a top level of two to four letters) into links.
    constexpr std::string_view kHelpTopLevel = ".test";
    constexpr std::string_view kLineBreaksHelpPath = "/line-breaks";
    constexpr std::string_view kUnicodeFormatsHelpPath = "/unicode-file-formats";

    // Ids base + 4 to base + 9 as they are, base + 10 as the words around the link to the program's
    // page, and base + 11 to base + 25 as they are.
    struct TProgramTexts
    {
        std::array<std::string_view, 6> texts;
        std::string_view beforeLink;
        std::string_view afterLink;
        std::string_view listSavedWithout;
        std::string_view profileNameWithSlash;
        // What the list says of lines of an imported list file that it did not add: the heading above
        // them (<F> the list file), one line for each reason (<N> the line's number, <F> its text), and
        // the count of those not shown (<X>).
        std::array<std::string_view, 6> listLinesLeftOut;
        // The count of selected files in the forms of languages that give a number its own noun form:
        // "few" (2 to 4, 22 to 24, ... but not 12 to 14) and "one" for a number other than 1 (21, 31,
        // ... but not 11). Languages without these forms repeat their text for any other number.
        std::string_view selectedFew;
        std::string_view selectedOneNumbered;
        // The run's note on the files it could not convert: the heading above them and the count of
        // those not shown (<X>).
        std::array<std::string_view, 2> filesNotConverted;
        // What the list says of an imported list file that names no file at all (<F> the list file).
        std::string_view listNamesNoFile;
        // What the list says of a line whose path could not be looked at for another reason than
        // that nothing is there (<N> the line's number, <F> its text, <E> the system's reason), and
        // of a list file that could not be read (<F> the list file, <E> the reason).
        std::string_view listLineCannotLook;
        std::string_view listNotRead;
        // What the window says of a file or folder that no application took when it was to be opened,
        // of a dropped address that names no file of this computer, of a name it could not add since
        // nothing is there, since it is neither file nor folder, or since the look at it failed (<E>
        // the system's reason), of a result not opened since its extension is no text file's (<F>
        // each), of a folder search that found nothing (<F> the folder), and of a link a folder search
        // passed over since it leads out of the searched folder (<F> the link), and of a settings file
        // named on the command line that was not loaded (<F> the file, <E> the reason).
        std::array<std::string_view, 9> notTaken;
        // The overwrite question's explanation (<X> the file, <Y> its folder, <B> the caption of the
        // button that overwrites, as the question shows it).
        std::string_view overwriteExplanation;
        // What the list says of a name filter asked to be a regular expression that does not compile
        // (<F> the expression, <E> the compiler's reason).
        std::string_view expressionRefused;
    };

    std::string WebSiteHost(LanguageId language)
    {
        switch (language) {
        case kLanguageIdDE:
            return std::string(kWebSiteHostDE);
        case kLanguageIdES:
            return std::string(kWebSiteHostES);
        case kLanguageIdFR:
            return std::string(kWebSiteHostFR);
        default:
            return std::string(kWebSiteHostEN);
        }
    }

    // Grows the table so that the program's range at baseId and the common texts it is built from
    // both exist; a standalone call thus never reads or writes past the end.
    void EnsureProgramRange(SprId baseId)
    {
        const size_t needed
            = std::max(static_cast<size_t>(baseId) + kSprProgramTextCount, static_cast<size_t>(kSprCommonTextCount));
        if (SprTextTable.size() < needed)
            SprTextTable.resize(needed);
    }

    // The link in the panel mark-up whose address and shown text are both the program's page.
    std::string ProgramPageLink(LanguageId edition)
    {
        const std::string page = WebSiteHost(edition) + std::string(kProgramPagePath);
        return "<a=" + page + ">" + page + "</a>";
    }

    void StoreProgramTexts(SprId baseId, const TProgramTexts& texts, LanguageId edition)
    {
        if (baseId < 0)
            return;
        EnsureProgramRange(baseId);
        for (size_t i = 0; i < texts.texts.size(); ++i)
            SprTextTable[baseId + 4 + i] = texts.texts[i];
        SprTextTable[baseId + 10]
            = std::string(texts.beforeLink) + ProgramPageLink(edition) + std::string(texts.afterLink);
        SprTextTable[baseId + 11] = texts.listSavedWithout;
        SprTextTable[baseId + 12] = texts.profileNameWithSlash;
        for (size_t i = 0; i < texts.listLinesLeftOut.size(); ++i)
            SprTextTable[baseId + 13 + i] = texts.listLinesLeftOut[i];
        SprTextTable[baseId + 19] = texts.selectedFew;
        SprTextTable[baseId + 20] = texts.selectedOneNumbered;
        for (size_t i = 0; i < texts.filesNotConverted.size(); ++i)
            SprTextTable[baseId + 21 + i] = texts.filesNotConverted[i];
        SprTextTable[baseId + 23] = texts.listNamesNoFile;
        SprTextTable[baseId + 24] = texts.listLineCannotLook;
        SprTextTable[baseId + 25] = texts.listNotRead;
        for (size_t i = 0; i < texts.notTaken.size(); ++i)
            SprTextTable[baseId + 26 + i] = texts.notTaken[i];
        SprTextTable[baseId + 35] = texts.overwriteExplanation;
        SprTextTable[baseId + 36] = texts.expressionRefused;
    }

    // clang-format off
    constexpr TProgramTexts kProgramTextsEN = {
        { {
            "Please add at least one file to the list.",
            "Using your current settings, it is not possible to convert your added files.",
            "Please activate at least one option at the right of the program in the section \"Changes\".",
            "The Runeshift by Kovaldt Soft makes it possible to change the encoding as well as the character(s) used for a line break of multiple files concurrently.",
            "Drag the files you want to convert onto the program or use the buttons \"Add Files\" or \"Search Folder\". Under \"Changes\" on the right side, you can select your desired line break and/or your desired encoding, and below in the \"Storage Options\", you can specify how the changed files should be saved. You can also use wildcards such as %name% (old name of the file) or %yyyy% (current year) in all fields in the storage options.",
            "After that, you can click on the \"Convert\" button to convert all the files loaded in the file list according to your current settings.",
        } },
        "For a detailed explanation of all functions in detail, go to ",
        ".",
        "The file list was saved without these files (<X>), because their names cannot be stored in a file list:",
        "A profile name cannot contain \"/\".",
        { {
            "These lines of the file list <F> were not added:",
            "Line <N>: <F>: no such file",
            "Line <N>: <F>: no regular file",
            "Line <N>: <F>: no absolute path",
            "Line <N> is longer than any path",
            "Further lines not added: <X>.",
        } },
        "Currently, <X> files are selected in the file list.",
        "Currently, <X> files are selected in the file list.",
        { {
            "These files could not be converted:",
            "Further files not converted: <X>.",
        } },
        "The file list <F> names no file.",
        "Line <N>: <F>: <E>",
        "The file list <F> cannot be read: <E>",
        { {
            "<F>: not opened (no application could open it)",
            "<F>: not added (no file of this computer)",
            "<F>: not added (no such file or folder)",
            "<F>: not added (neither a file nor a folder)",
            "<F>: not added (<E>)",
            "<F>: not opened (no text file extension)",
            "No file was found in <F>.",
            "<F>: not added (a link that leads out of the searched folder)",
            "<F>: the settings file was not loaded (<E>)",
        } },
        "A file with the name \"<X>\" already exists in the folder \"<Y>\". If you want to replace this file with the changed file and thereby overwrite it, please click \"<B>\". Please note that overwritten files cannot be restored.",
        "The regular expression <F> cannot be used: <E>",
    };

    // The German year placeholder is written with the German initial: %jjjj%.
    constexpr TProgramTexts kProgramTextsDE = {
        { {
            "Bitte fügen Sie mindestens eine Datei zur Liste hinzu.",
            "Mit Ihren aktuellen Einstellungen ist es nicht möglich, die hinzugefügten Dateien umzuwandeln.",
            "Bitte aktivieren Sie mindestens eine Option rechts im Programm im Bereich \"Änderungen\".",
            "Mit Runeshift von Kovaldt Soft können Sie die Kodierung sowie die für einen Zeilenumbruch verwendeten Zeichen mehrerer Dateien gleichzeitig ändern.",
            "Ziehen Sie die Dateien, die Sie umwandeln möchten, auf das Programm oder verwenden Sie die Schaltflächen \"Dateien hinzufügen\" oder \"Ordner durchsuchen\". Unter \"Änderungen\" auf der rechten Seite können Sie den gewünschten Zeilenumbruch und/oder die gewünschte Kodierung auswählen, und darunter in den \"Speicheroptionen\" können Sie festlegen, wie die geänderten Dateien gespeichert werden sollen. In allen Feldern der Speicheroptionen können Sie außerdem Platzhalter wie %name% (alter Name der Datei) oder %jjjj% (aktuelles Jahr) verwenden.",
            "Danach können Sie auf die Schaltfläche \"Umwandeln\" klicken, um alle Dateien der Dateiliste entsprechend Ihren aktuellen Einstellungen umzuwandeln.",
        } },
        "Eine ausführliche Erklärung aller Funktionen finden Sie unter ",
        ".",
        "Die Dateiliste wurde ohne diese Dateien (<X>) gespeichert, weil ihre Namen in einer Dateiliste nicht gespeichert werden können:",
        "Ein Profilname darf kein \"/\" enthalten.",
        { {
            "Diese Zeilen der Dateiliste <F> wurden nicht hinzugefügt:",
            "Zeile <N>: <F>: Datei nicht vorhanden",
            "Zeile <N>: <F>: keine reguläre Datei",
            "Zeile <N>: <F>: kein absoluter Pfad",
            "Zeile <N> ist länger als jeder Pfad",
            "Weitere nicht hinzugefügte Zeilen: <X>.",
        } },
        "Momentan sind <X> Dateien in der Dateiliste markiert.",
        "Momentan sind <X> Dateien in der Dateiliste markiert.",
        { {
            "Diese Dateien konnten nicht umgewandelt werden:",
            "Weitere nicht umgewandelte Dateien: <X>.",
        } },
        "Die Dateiliste <F> nennt keine Datei.",
        "Zeile <N>: <F>: <E>",
        "Die Dateiliste <F> kann nicht gelesen werden: <E>",
        { {
            "<F>: nicht geöffnet (keine Anwendung konnte sie öffnen)",
            "<F>: nicht hinzugefügt (keine Datei dieses Computers)",
            "<F>: nicht hinzugefügt (Datei oder Ordner nicht vorhanden)",
            "<F>: nicht hinzugefügt (weder eine Datei noch ein Ordner)",
            "<F>: nicht hinzugefügt (<E>)",
            "<F>: nicht geöffnet (keine Endung einer Textdatei)",
            "In <F> wurde keine Datei gefunden.",
            "<F>: nicht hinzugefügt (eine Verknüpfung, die aus dem durchsuchten Ordner hinausführt)",
            "<F>: Die Einstellungsdatei wurde nicht geladen (<E>)",
        } },
        "Eine Datei mit dem Namen \"<X>\" existiert bereits im Ordner \"<Y>\". Wenn Sie diese Datei durch die geänderte Datei ersetzen und damit überschreiben möchten, klicken Sie bitte auf \"<B>\". Bitte beachten Sie, dass überschriebene Dateien nicht wiederhergestellt werden können.",
        "Der reguläre Ausdruck <F> kann nicht verwendet werden: <E>",
    };

    constexpr TProgramTexts kProgramTextsES = {
        { {
            "Por favor agregue al menos un archivo a la lista.",
            "Con su configuración actual no es posible convertir los archivos agregados.",
            "Por favor active al menos una opción a la derecha del programa, en la sección \"Cambios\".",
            "Runeshift de Kovaldt Soft permite cambiar la codificación, así como el carácter o los caracteres usados para los saltos de línea, de varios archivos a la vez.",
            "Arrastre los archivos que desea convertir al programa o utilice los botones \"Agregar archivos\" o \"Buscar carpeta\". En \"Cambios\", a la derecha, puede seleccionar el salto de línea y/o la codificación que desee, y más abajo, en las \"Opciones de almacenamiento\", puede indicar cómo deben guardarse los archivos modificados. En todos los campos de las opciones de almacenamiento también puede usar marcadores de posición como %name% (nombre anterior del archivo) o %yyyy% (año actual).",
            "A continuación, puede hacer clic en el botón \"Convertir\" para convertir todos los archivos de la lista según su configuración actual.",
        } },
        "Encontrará una explicación detallada de todas las funciones en ",
        ".",
        "La lista de archivos se guardó sin estos archivos (<X>), porque sus nombres no se pueden guardar en una lista de archivos:",
        "Un nombre de perfil no puede contener \"/\".",
        { {
            "Estas líneas de la lista de archivos <F> no se agregaron:",
            "Línea <N>: <F>: el archivo no existe",
            "Línea <N>: <F>: no es un archivo normal",
            "Línea <N>: <F>: no es una ruta absoluta",
            "La línea <N> es más larga que cualquier ruta",
            "Otras líneas no agregadas: <X>.",
        } },
        "Actualmente hay <X> archivos seleccionados en la lista de archivos.",
        "Actualmente hay <X> archivos seleccionados en la lista de archivos.",
        { {
            "Estos archivos no se pudieron convertir:",
            "Otros archivos no convertidos: <X>.",
        } },
        "La lista de archivos <F> no nombra ningún archivo.",
        "Línea <N>: <F>: <E>",
        "La lista de archivos <F> no se puede leer: <E>",
        { {
            "<F>: no se abrió (ninguna aplicación pudo abrirlo)",
            "<F>: no se agregó (no es un archivo de este equipo)",
            "<F>: no se agregó (no existe tal archivo o carpeta)",
            "<F>: no se agregó (no es un archivo ni una carpeta)",
            "<F>: no se agregó (<E>)",
            "<F>: no se abrió (sin extensión de archivo de texto)",
            "No se encontró ningún archivo en <F>.",
            "<F>: no se agregó (un enlace que lleva fuera de la carpeta buscada)",
            "<F>: el archivo de configuración no se ha cargado (<E>)",
        } },
        "Ya existe un archivo con el nombre \"<X>\" en la carpeta \"<Y>\". Si desea reemplazar este archivo por el archivo modificado y así sobrescribirlo, haga clic en \"<B>\". Tenga en cuenta que los archivos sobrescritos no se pueden restaurar.",
        "La expresión regular <F> no se puede usar: <E>",
    };

    constexpr TProgramTexts kProgramTextsFR = {
        { {
            "Veuillez ajouter au moins un fichier à la liste.",
            "Avec vos paramètres actuels, il n'est pas possible de convertir les fichiers ajoutés.",
            "Veuillez activer au moins une option à droite du programme, dans la section \"Modifications\".",
            "Runeshift de Kovaldt Soft permet de modifier simultanément l'encodage ainsi que le ou les caractères utilisés pour les sauts de ligne de plusieurs fichiers.",
            "Faites glisser les fichiers à convertir sur le programme ou utilisez les boutons \"Ajouter des fichiers\" ou \"Rechercher dans un dossier\". Sous \"Modifications\", à droite, vous pouvez choisir le saut de ligne et/ou l'encodage souhaités, et plus bas, dans les \"Options d'enregistrement\", vous pouvez indiquer comment les fichiers modifiés doivent être enregistrés. Dans tous les champs des options d'enregistrement, vous pouvez également utiliser des espaces réservés tels que %name% (ancien nom du fichier) ou %yyyy% (année en cours).",
            "Vous pouvez ensuite cliquer sur le bouton \"Convertir\" pour convertir tous les fichiers de la liste selon vos paramètres actuels.",
        } },
        "Vous trouverez une explication détaillée de toutes les fonctions sur ",
        ".",
        "La liste de fichiers a été enregistrée sans ces fichiers (<X>), car leurs noms ne peuvent pas être enregistrés dans une liste de fichiers :",
        "Un nom de profil ne peut pas contenir \"/\".",
        { {
            "Ces lignes de la liste de fichiers <F> n'ont pas été ajoutées :",
            "Ligne <N> : <F> : fichier introuvable",
            "Ligne <N> : <F> : pas un fichier ordinaire",
            "Ligne <N> : <F> : pas un chemin absolu",
            "La ligne <N> est plus longue que tout chemin",
            "Autres lignes non ajoutées : <X>.",
        } },
        "Actuellement, <X> fichiers sont sélectionnés dans la liste de fichiers.",
        "Actuellement, <X> fichiers sont sélectionnés dans la liste de fichiers.",
        { {
            "Ces fichiers n'ont pas pu être convertis :",
            "Autres fichiers non convertis : <X>.",
        } },
        "La liste de fichiers <F> ne nomme aucun fichier.",
        "Ligne <N> : <F> : <E>",
        "La liste de fichiers <F> ne peut pas être lue : <E>",
        { {
            "<F> : non ouvert (aucune application n'a pu l'ouvrir)",
            "<F> : non ajouté (pas un fichier de cet ordinateur)",
            "<F> : non ajouté (fichier ou dossier introuvable)",
            "<F> : non ajouté (ni un fichier ni un dossier)",
            "<F> : non ajouté (<E>)",
            "<F> : non ouvert (pas d'extension de fichier texte)",
            "Aucun fichier n'a été trouvé dans <F>.",
            "<F> : non ajouté (un lien qui mène hors du dossier parcouru)",
            "<F> : le fichier de paramètres n'a pas été chargé (<E>)",
        } },
        "Un fichier nommé \"<X>\" existe déjà dans le dossier \"<Y>\". Si vous voulez remplacer ce fichier par le fichier modifié et ainsi l'écraser, cliquez sur \"<B>\". Notez que les fichiers écrasés ne peuvent pas être restaurés.",
        "L'expression régulière <F> ne peut pas être utilisée : <E>",
    };

    constexpr TProgramTexts kProgramTextsRU = {
        { {
            "Добавьте хотя бы один файл в список.",
            "С текущими настройками преобразовать добавленные файлы невозможно.",
            "Включите хотя бы один параметр справа в программе, в разделе \"Изменения\".",
            "Runeshift от Kovaldt Soft позволяет изменять кодировку, а также символы разрыва строк сразу в нескольких файлах.",
            "Перетащите файлы, которые нужно преобразовать, в окно программы или воспользуйтесь кнопками \"Добавить файлы\" или \"Поиск в папке\". В разделе \"Изменения\" справа можно выбрать нужный разрыв строки и/или нужную кодировку, а ниже, в разделе \"Параметры сохранения\", указать, как следует сохранять изменённые файлы. Во всех полях параметров сохранения можно также использовать подстановочные знаки, например %name% (старое имя файла) или %yyyy% (текущий год).",
            "После этого нажмите кнопку \"Преобразовать\", чтобы преобразовать все файлы списка в соответствии с текущими настройками.",
        } },
        "Подробное описание всех функций см. на странице ",
        ".",
        "Список файлов сохранён без этих файлов (<X>), так как их имена нельзя сохранить в списке файлов:",
        "Имя профиля не может содержать \"/\".",
        { {
            "Эти строки списка файлов <F> не были добавлены:",
            "Строка <N>: <F>: файл не найден",
            "Строка <N>: <F>: не обычный файл",
            "Строка <N>: <F>: не абсолютный путь",
            "Строка <N> длиннее любого пути",
            "Не добавлено ещё строк: <X>.",
        } },
        "Сейчас выбрано <X> файла в списке.",
        "Сейчас выбран <X> файл в списке.",
        { {
            "Эти файлы не удалось преобразовать:",
            "Ещё не преобразовано файлов: <X>.",
        } },
        "Список файлов <F> не называет ни одного файла.",
        "Строка <N>: <F>: <E>",
        "Список файлов <F> не удаётся прочитать: <E>",
        { {
            "<F>: не открыт (ни одно приложение не смогло его открыть)",
            "<F>: не добавлен (не файл этого компьютера)",
            "<F>: не добавлен (нет такого файла или папки)",
            "<F>: не добавлен (не файл и не папка)",
            "<F>: не добавлен (<E>)",
            "<F>: не открыт (нет расширения текстового файла)",
            "В <F> не найдено ни одного файла.",
            "<F>: не добавлен (ссылка ведёт за пределы папки поиска)",
            "<F>: файл настроек не загружен (<E>)",
        } },
        "Файл с именем \"<X>\" уже существует в папке \"<Y>\". Если вы хотите заменить этот файл изменённым и тем самым перезаписать его, нажмите \"<B>\". Обратите внимание, что перезаписанные файлы невозможно восстановить.",
        "Регулярное выражение <F> нельзя использовать: <E>",
    };

    constexpr TProgramTexts kProgramTextsZHSIMP = {
        { {
            "请至少将一个文件添加到列表中。",
            "使用您当前的设置，无法转换已添加的文件。",
            "请在程序右侧的\"更改\"部分中至少启用一个选项。",
            "Kovaldt Soft 出品的 Runeshift 可以同时更改多个文件的编码以及用于换行的字符。",
            "将要转换的文件拖到程序上，或使用\"添加文件\"或\"搜索文件夹\"按钮。在右侧的\"更改\"下，您可以选择所需的换行符和/或编码；在下方的\"存储选项\"中，您可以指定如何保存更改后的文件。在存储选项的所有字段中，您还可以使用占位符，例如 %name%（文件的旧名称）或 %yyyy%（当前年份）。",
            "然后，您可以单击\"转换\"按钮，按照当前设置转换文件列表中的所有文件。",
        } },
        "有关所有功能的详细说明，请访问 ",
        "。",
        "文件列表已保存，但不包含以下 <X> 个文件，因为它们的名称无法保存在文件列表中：",
        "配置文件名称不能包含\"/\"。",
        { {
            "文件列表 <F> 中的以下行未被添加：",
            "第 <N> 行：<F>：文件不存在",
            "第 <N> 行：<F>：不是普通文件",
            "第 <N> 行：<F>：不是绝对路径",
            "第 <N> 行比任何路径都长",
            "另有 <X> 行未被添加。",
        } },
        "当前，在文件列表中选择 <X> 文件。",
        "当前，在文件列表中选择 <X> 文件。",
        { {
            "以下文件无法转换：",
            "另有 <X> 个文件未转换。",
        } },
        "文件列表 <F> 未列出任何文件。",
        "第 <N> 行：<F>：<E>",
        "无法读取文件列表 <F>：<E>",
        { {
            "<F>：未打开（没有应用程序能打开它）",
            "<F>：未添加（不是本计算机上的文件）",
            "<F>：未添加（没有这样的文件或文件夹）",
            "<F>：未添加（既不是文件也不是文件夹）",
            "<F>：未添加（<E>）",
            "<F>：未打开（没有文本文件扩展名）",
            "在 <F> 中未找到任何文件。",
            "<F>：未添加（指向所搜索文件夹之外的链接）",
            "<F>：未加载设置文件（<E>）",
        } },
        "文件夹\"<Y>\"中已存在名为\"<X>\"的文件。如果要用更改后的文件替换并覆盖此文件，请单击\"<B>\"。请注意，被覆盖的文件无法恢复。",
        "无法使用正则表达式 <F>：<E>",
    };

    constexpr TProgramTexts kProgramTextsPL = {
        { {
            "Proszę dodać co najmniej jeden plik do listy.",
            "Przy obecnych ustawieniach nie można przekonwertować dodanych plików.",
            "Proszę włączyć co najmniej jedną opcję po prawej stronie programu, w sekcji \"Zmiany\".",
            "Runeshift firmy Kovaldt Soft umożliwia jednoczesną zmianę kodowania oraz znaków końca wiersza w wielu plikach.",
            "Przeciągnij pliki, które chcesz przekonwertować, na program lub użyj przycisków \"Dodaj pliki\" albo \"Przeszukaj folder\". W sekcji \"Zmiany\" po prawej stronie możesz wybrać żądany znak końca wiersza i/lub żądane kodowanie, a poniżej, w sekcji \"Opcje zapisu\", określić, jak mają zostać zapisane zmienione pliki. We wszystkich polach opcji zapisu możesz też używać symboli zastępczych, takich jak %name% (stara nazwa pliku) lub %yyyy% (bieżący rok).",
            "Następnie kliknij przycisk \"Konwertuj\", aby przekonwertować wszystkie pliki z listy zgodnie z bieżącymi ustawieniami.",
        } },
        "Szczegółowy opis wszystkich funkcji znajdziesz na stronie ",
        ".",
        "Lista plików została zapisana bez tych plików (<X>), ponieważ ich nazw nie można zapisać w liście plików:",
        "Nazwa profilu nie może zawierać znaku \"/\".",
        { {
            "Te wiersze listy plików <F> nie zostały dodane:",
            "Wiersz <N>: <F>: brak takiego pliku",
            "Wiersz <N>: <F>: to nie jest zwykły plik",
            "Wiersz <N>: <F>: to nie jest ścieżka bezwzględna",
            "Wiersz <N> jest dłuższy niż jakakolwiek ścieżka",
            "Liczba pozostałych niedodanych wierszy: <X>.",
        } },
        "Obecnie na liście plików są <X> zaznaczone pliki.",
        "Obecnie na liście plików jest <X> zaznaczonych plików.",
        { {
            "Tych plików nie udało się przekonwertować:",
            "Liczba pozostałych nieprzekonwertowanych plików: <X>.",
        } },
        "Lista plików <F> nie wskazuje żadnego pliku.",
        "Wiersz <N>: <F>: <E>",
        "Nie można odczytać listy plików <F>: <E>",
        { {
            "<F>: nie otwarto (żadna aplikacja nie mogła go otworzyć)",
            "<F>: nie dodano (to nie plik tego komputera)",
            "<F>: nie dodano (brak takiego pliku lub folderu)",
            "<F>: nie dodano (to ani plik, ani folder)",
            "<F>: nie dodano (<E>)",
            "<F>: nie otwarto (brak rozszerzenia pliku tekstowego)",
            "W <F> nie znaleziono żadnego pliku.",
            "<F>: nie dodano (dowiązanie prowadzi poza przeszukiwany folder)",
            "<F>: plik ustawień nie został wczytany (<E>)",
        } },
        "Plik o nazwie \"<X>\" już istnieje w folderze \"<Y>\". Jeśli chcesz zastąpić ten plik zmienionym plikiem i tym samym go nadpisać, kliknij \"<B>\". Pamiętaj, że nadpisanych plików nie można przywrócić.",
        "Nie można użyć wyrażenia regularnego <F>: <E>",
    };

    // The Arabic description names the maker only, not the program. The placeholders stand between
    // left-to-right marks (U+200E), so that their "%" signs stay with them in a right-to-left line.
    constexpr TProgramTexts kProgramTextsAR = {
        { {
            "الرجاء إضافة ملف واحد على الأقل إلى القائمة",
            "باستخدام إعداداتك الحالية، لا يمكن تحويل الملفات المضافة.",
            "الرجاء تفعيل خيار واحد على الأقل في قسم \"التغييرات\" من البرنامج.",
            "يتيح هذا البرنامج من Kovaldt Soft تغيير الترميز وكذلك الأحرف المستخدمة لفواصل الأسطر في عدة ملفات في وقت واحد.",
            "اسحب الملفات التي تريد تحويلها إلى البرنامج أو استخدم الزرين \"إضافة ملفات\" أو \"البحث في مجلد\". ضمن \"التغييرات\" يمكنك اختيار فاصل الأسطر و/أو الترميز المطلوب، وفي \"خيارات الحفظ\" أسفل ذلك يمكنك تحديد كيفية حفظ الملفات المعدّلة. يمكنك أيضًا استخدام عناصر نائبة مثل \u200E%name%\u200E (الاسم القديم للملف) أو \u200E%yyyy%\u200E (السنة الحالية) في جميع حقول خيارات الحفظ.",
            "بعد ذلك، يمكنك النقر على زر \"تحويل\" لتحويل جميع الملفات الموجودة في قائمة الملفات وفقًا لإعداداتك الحالية.",
        } },
        "للحصول على شرح مفصل لجميع الوظائف، انتقل إلى ",
        ".",
        "تم حفظ قائمة الملفات بدون هذه الملفات (<X>)، لأنه لا يمكن حفظ أسمائها في قائمة الملفات:",
        "لا يمكن أن يحتوي اسم ملف التعريف على \"/\".",
        { {
            "لم تتم إضافة هذه الأسطر من قائمة الملفات \u200E<F>\u200E:",
            "السطر <N>: \u200E<F>\u200E: لا يوجد ملف بهذا الاسم",
            "السطر <N>: \u200E<F>\u200E: ليس ملفًا عاديًا",
            "السطر <N>: \u200E<F>\u200E: ليس مسارًا مطلقًا",
            "السطر <N> أطول من أي مسار",
            "أسطر أخرى لم تتم إضافتها: <X>.",
        } },
        "ملف في قائمة الملفات , <X> حاليا ، تم تحديد",
        "ملف في قائمة الملفات , <X> حاليا ، تم تحديد",
        { {
            "تعذر تحويل هذه الملفات:",
            "ملفات أخرى لم يتم تحويلها: <X>.",
        } },
        "قائمة الملفات \u200E<F>\u200E لا تذكر أي ملف.",
        "السطر <N>: \u200E<F>\u200E: <E>",
        "تتعذر قراءة قائمة الملفات \u200E<F>\u200E: <E>",
        { {
            "لم يُفتح \u200E<F>\u200E (لا يوجد تطبيق يمكنه فتحه)",
            "لم تتم إضافة \u200E<F>\u200E (ليس ملفًا على هذا الحاسوب)",
            "لم تتم إضافة \u200E<F>\u200E (لا يوجد ملف أو مجلد بهذا الاسم)",
            "لم تتم إضافة \u200E<F>\u200E (ليس ملفًا ولا مجلدًا)",
            "لم تتم إضافة \u200E<F>\u200E (<E>)",
            "لم يُفتح \u200E<F>\u200E (لا يحمل امتداد ملف نصي)",
            "لم يتم العثور على أي ملف في \u200E<F>\u200E.",
            "لم تتم إضافة \u200E<F>\u200E (رابط يؤدي إلى خارج المجلد الذي يجري البحث فيه)",
            "<F>: لم يُحمَّل ملف الإعدادات (<E>)",
        } },
        "يوجد بالفعل ملف باسم \"<X>\" في المجلد \"<Y>\". إذا كنت تريد استبدال هذا الملف بالملف المعدَّل والكتابة فوقه، فانقر على \"<B>\". يرجى ملاحظة أنه لا يمكن استعادة الملفات التي تمت الكتابة فوقها.",
        "لا يمكن استخدام التعبير النمطي \u200E<F>\u200E: <E>\u200E",
    };
    // clang-format on

} // namespace

void InitProgramSprTexts() { SprProgramTextsHook = SetProgramSprTexts; }

void EnsureProgramSprTextsInstalled()
{
    [[maybe_unused]] static const bool installed = [] {
        InitProgramSprTexts();
        return true;
    }();
}

namespace {

    // The hook is in place as soon as this unit is initialised. The loader refers to this unit, so
    // the unit is always part of the program and this runs before the program's first own code.
    [[maybe_unused]] const bool kProgramTextsHookInstalled = [] {
        EnsureProgramSprTextsInstalled();
        return true;
    }();

} // namespace

void SetProgramSprTexts(LanguageId language)
{
    SprTextTable.resize(static_cast<size_t>(kSprProgramTextsBaseId) + kSprProgramTextCount);
    LoadProgramTextsEN(kSprProgramTextsBaseId);
    switch (language) {
    case kLanguageIdDE:
        LoadProgramTextsDE(kSprProgramTextsBaseId);
        break;
    case kLanguageIdES:
        LoadProgramTextsES(kSprProgramTextsBaseId);
        break;
    case kLanguageIdZHSIMP:
        LoadProgramTextsZHSIMP(kSprProgramTextsBaseId);
        break;
    case kLanguageIdFR:
        LoadProgramTextsFR(kSprProgramTextsBaseId);
        break;
    case kLanguageIdRU:
        LoadProgramTextsRU(kSprProgramTextsBaseId);
        break;
    case kLanguageIdPL:
        LoadProgramTextsPL(kSprProgramTextsBaseId);
        break;
    case kLanguageIdAR:
        LoadProgramTextsAR(kSprProgramTextsBaseId);
        break;
    default:
        break; // English texts, also for the languages whose common texts are translated
    }
    ComposeProgramSprTexts(kSprProgramTextsBaseId, language);
}

void ComposeProgramSprTexts(SprId baseId, LanguageId language)
{
    if (baseId < 0)
        return;
    EnsureProgramRange(baseId);
    // Sources are copied first: they are texts of the loaded language, and the results must not
    // depend on the order of the writes.
    const std::string fileName = SprText(kSprFileName);
    const std::string oldWord = SprText(kSprOld);
    const std::string newWord = SprText(kSprNew);
    std::string helpHost = WebSiteHost(language);
    helpHost.replace(helpHost.rfind('.'), std::string::npos, kHelpTopLevel);
    const std::string moreInformationOn = SprText(kSprMoreInformationOn) + " " + helpHost;
    SprTextTable[baseId] = fileName + " " + oldWord;
    SprTextTable[baseId + 1] = fileName + " " + newWord;
    SprTextTable[baseId + 2] = moreInformationOn + std::string(kLineBreaksHelpPath);
    SprTextTable[baseId + 3] = moreInformationOn + std::string(kUnicodeFormatsHelpPath);
}

void LoadProgramTextsEN(SprId baseId) { StoreProgramTexts(baseId, kProgramTextsEN, kLanguageIdEN); }
void LoadProgramTextsDE(SprId baseId) { StoreProgramTexts(baseId, kProgramTextsDE, kLanguageIdDE); }
void LoadProgramTextsES(SprId baseId) { StoreProgramTexts(baseId, kProgramTextsES, kLanguageIdES); }
void LoadProgramTextsFR(SprId baseId) { StoreProgramTexts(baseId, kProgramTextsFR, kLanguageIdFR); }
void LoadProgramTextsRU(SprId baseId) { StoreProgramTexts(baseId, kProgramTextsRU, kLanguageIdRU); }
void LoadProgramTextsZHSIMP(SprId baseId) { StoreProgramTexts(baseId, kProgramTextsZHSIMP, kLanguageIdZHSIMP); }
void LoadProgramTextsPL(SprId baseId) { StoreProgramTexts(baseId, kProgramTextsPL, kLanguageIdPL); }
void LoadProgramTextsAR(SprId baseId) { StoreProgramTexts(baseId, kProgramTextsAR, kLanguageIdAR); }

TCountForm CountFormOf(LanguageId language, int64_t count)
{
    if (count == 1)
        return countOne;
    if (language != kLanguageIdRU && language != kLanguageIdPL)
        return countMany;
    const int64_t last = (count < 0 ? -count : count) % 10;
    const int64_t lastTwo = (count < 0 ? -count : count) % 100;
    if (language == kLanguageIdRU && last == 1 && lastTwo != 11)
        return countOne;
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return countFew;
    return countMany;
}

std::string ProgramPageAddress(LanguageId language) { return WebSiteHost(language) + std::string(kProgramPagePath); }

namespace {

    // clang-format off
    constexpr TMakerProgram kMakerPrograms[] = {
        { "RS", "icon_rs", "Runeshift", "runeshift/",
            { "Changes the encoding, the byte order mark and the line breaks of many text files at once.",
              "Ändert die Kodierung, die Byte-Reihenfolge-Markierung und die Zeilenumbrüche vieler Textdateien auf einmal.",
              "Cambia la codificación, la marca de orden de bytes y los saltos de línea de muchos archivos de texto a la vez.",
              "Change l'encodage, l'indicateur d'ordre des octets et les sauts de ligne de nombreux fichiers texte à la fois." } },
        { "TL", "icon_tl", "Tallyleaf", "tallyleaf/",
            { "Counts the lines, words and characters of text files and lists them side by side.",
              "Zählt die Zeilen, Wörter und Zeichen von Textdateien und stellt sie nebeneinander.",
              "Cuenta las líneas, palabras y caracteres de archivos de texto y los muestra uno al lado del otro.",
              "Compte les lignes, les mots et les caractères de fichiers texte et les affiche côte à côte." } },
        { "FM", "icon_fm", "Foldmark", "foldmark/",
            { "Compares two folders and shows which files are new, changed or missing.",
              "Vergleicht zwei Ordner und zeigt, welche Dateien neu, geändert oder fehlend sind.",
              "Compara dos carpetas y muestra qué archivos son nuevos, han cambiado o faltan.",
              "Compare deux dossiers et montre quels fichiers sont nouveaux, modifiés ou manquants." } },
    };
    // clang-format on

    // The maker's pages 5 to 10 below the site; the forum has English and German editions only.
    constexpr std::string_view kMakerPagePaths[]
        = { "/individual-software/", "/services/", "/web/", "/software/", "/contact/", "/forum/" };

} // namespace

std::string PickSiteVariant(const TSiteVariants& texts, LanguageId language)
{
    switch (language) {
    case kLanguageIdDE:
        return std::string(texts[1]);
    case kLanguageIdES:
        return std::string(texts[2]);
    case kLanguageIdFR:
        return std::string(texts[3]);
    default:
        return std::string(texts[0]);
    }
}

std::string MakerSiteAddress(LanguageId language) { return "https://" + WebSiteHost(language) + "/"; }

std::string ProgramSubpageAddress(const std::string& programPage, int32_t number, LanguageId language)
{
    static constexpr TSiteVariants kSuffixes[] = {
        { "-help", "-hilfe", "-ayuda", "-aide" },
        { "-functions", "-funktionen", "-funciones", "-fonctions" },
        { "-faq", "-faq", "-faq", "-faq" },
    };
    if (number < 2 || number > 4)
        return {};
    // Without the page's closing "/", so that the suffix names a page of its own.
    std::string page = programPage;
    if (!page.empty() && page.back() == '/')
        page.pop_back();
    return page + PickSiteVariant(kSuffixes[number - 2], language);
}

std::string MakerLinkAddress(int32_t number, LanguageId language)
{
    if (number == 0)
        return WebSiteHost(language) + "/donate/";
    if (number == 1)
        return ProgramPageAddress(language);
    if (number >= 2 && number <= 4)
        return ProgramSubpageAddress(ProgramPageAddress(language), number, language);
    if (number >= 5 && number <= 10) {
        const LanguageId edition = number == 10 && language != kLanguageIdDE ? kLanguageIdEN : language;
        return WebSiteHost(edition) + std::string(kMakerPagePaths[number - 5]);
    }
    return {};
}

std::span<const TMakerProgram> MakerPrograms() { return kMakerPrograms; }

std::string MakerProgramAddress(const TMakerProgram& program, LanguageId language)
{
    return WebSiteHost(language) + "/" + std::string(program.Page);
}

} // namespace rs
