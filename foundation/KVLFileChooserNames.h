// The names a file chooser lists that its toolkit cannot: the toolkit's file system model reads a
// folder's names as UTF-8 and leaves out every name that is none, so that a file such as "a\xff.txt"
// could not be picked at all. The chooser's views show that model through this one, which adds a
// row for each such name, read from the folder itself, and writes sizes, dates and a folder's type
// in the interface language. A folder of such a name has its rows here too, every name in it read
// from the folder, so that the chooser can show it as the folder the user is in.
#pragma once

#include <QDateTime>
#include <QString>

#include <string>

class QAbstractFileIconProvider;
class QAbstractProxyModel;
class QModelIndex;
class QObject;

namespace rs {

// A name the chooser lists beside the toolkit's: the file system's bytes, whether it is a folder,
// and what its other columns show.
struct TChooserName
{
    std::string Name;
    bool Folder = false;
    qint64 Size = 0;
    QDateTime Modified;
    // The file's type as the toolkit names types, by its name.
    QString Type;
};

// The views' model over the toolkit's file system model (the chooser sets it as its proxy model).
[[nodiscard]] QAbstractProxyModel* MakeChooserNamesModel(QObject* parent);
// The added name a row of that model stands for; nullptr for the toolkit's own rows.
[[nodiscard]] const TChooserName* ChooserNameAt(const QAbstractProxyModel& model, const QModelIndex& index);
// The path of the added row, as the file system's bytes; empty for the toolkit's own rows.
[[nodiscard]] std::string ChooserNamePath(const QAbstractProxyModel& model, const QModelIndex& index);
// The views' index of a folder given by its bytes, one the toolkit's model holds or one reached
// through the added rows; invalid where the folder is not listed.
[[nodiscard]] QModelIndex ChooserFolderIndex(const QAbstractProxyModel& model, const std::string& path);
// The folder the views show, which stays listed with those above it whatever the filter, as the
// toolkit keeps the folder it shows; empty where the views show one of the toolkit's.
void SetChooserShownFolder(QAbstractProxyModel& model, const std::string& path);
// Reads the folders read so far again after the filter changed (another file type chosen), so that
// their added rows follow the filter as the toolkit's own do.
void RefilterChooserNames(QAbstractProxyModel& model);
// The word every chooser's views give a folder in their Type column; empty leaves the toolkit's own.
void SetChooserFolderTypeText(const QString& text);
// A file's type as every row of a chooser names it, by its name alone: no file is opened to list it.
[[nodiscard]] QString ChooserTypeOfName(const QString& name);
// The icons of the chooser's model: the toolkit's own, with the types its rows show told by
// ChooserTypeOfName.
[[nodiscard]] QAbstractFileIconProvider* ChooserIcons();

} // namespace rs
