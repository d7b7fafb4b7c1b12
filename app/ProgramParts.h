// The parts of Runeshift that need no window: the file list's core, the options panel's model, the
// storage panel's model and the converter, and how the program object is told about them. The main
// window sets up its panels and list through the same functions as the batch run, which builds no
// window, so that both register the same settings sections, add the same batch keywords and run the
// same batch procedure.
#pragma once

#include "app/KVLConversionDriver.h"
#include "foundation/KVLArrayObjects.h"

#include <functional>
#include <string>

namespace rs {

class TFileListViewCore;
class TKVTProgObj;
class TRewriterObj;
class TSaveSettingsContainerModel;
class TSettingsContainerModel;
class TSOFileList;
class TSOOptionsPanel;
class TSOStoragePanel;

struct TProgramParts
{
    TKVTProgObj& Program;
    TFileListViewCore& List;
    TSettingsContainerModel& Options;
    TSaveSettingsContainerModel& Storage;
    TRewriterObj& Converter;
};

// How the settings object reaches each part.
struct TProgramPartLinks
{
    TSOOptionsPanel& Options;
    TSOFileList& List;
    TSOStoragePanel& Storage;
};

// A batch run's conversion of the whole list, without a progress window.
using TBatchConversion = std::function<TConversionRunResult()>;

// The list's switches and columns as the program uses them.
void SetUpProgramFileList(TFileListViewCore& list);

// Tells the program object of the parts, in the order the main window always did: the list's columns
// on the settings window's "general" page, the two option tabs (the converter follows their changes),
// the storage, options and list sections of the settings, the information texts, the batch keywords
// with their defaults, that a batch start reads no start settings, the check that a batch run's options
// switch a change on, the batch handler (converting through convert) and the program's identity.
void SetUpProgramParts(const TProgramParts& parts, const TProgramPartLinks& links, const TBatchConversion& convert);

// Copies the options' current choices into the converter; an inactive tab reads with detection and
// keeps what it would change.
void ApplyConverterSettings(const TSettingsContainerModel& options, TRewriterObj& converter);

// Switches the conversion tabs on as a batch run's command line and settings files ask: without a
// settings file both, with one each tab the file or a keyword of the tab switches on. True where a
// tab is on, so that the run changes something.
bool SwitchBatchTabs(const TKVTProgObj& program, TSettingsContainerModel& options);

// The batch procedure once the command line filled the list and the storage model: switches the
// tabs on as the command line and settings files ask, applies the keywords, converts, names every
// failed or unopened item and raises the exit code to the run's.
void RunBatchProcess(const TProgramParts& parts, TKeyValueArrayObj& keyValues, const TBatchConversion& convert);

// One conversion run over the list with the options' choices: items the run rewrote in place are
// read again, written text files go to openFile when the storage model asks it, and a run that
// throws counts as broken off.
TConversionRunResult RunProgramConversion(const TProgramParts& parts, TItemConverter& converter,
    TConversionProgress* progress, bool selectedOnly, bool batch,
    const std::function<bool(const std::string& path)>& openFile);

} // namespace rs
