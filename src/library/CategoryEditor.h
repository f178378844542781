#pragma once

#include <QModelIndex>
#include <QString>

#include <functional>

class CategoryTreeModel;
class LibraryTable;

// Add, Rename and Remove of the category panel: the tree, its working file
// and the items filed under the categories change together.
class CategoryEditor {
public:
    struct Result {
        bool done = false;
        // A status-line hint ("STA002"...) or the prompt to put into the
        // name box ("MSG0095"); empty when done or on a failure.
        QString messageKey;
        // The node that is now selected (added or renamed).
        QModelIndex index;
        QString error;
        // A working file that could not be read was kept under this name
        // before the tree replaced it.
        QString keptAs;
    };

    // workingFile: asked at every save, so a save always goes to the
    // database folder of the moment; empty while there is none.
    CategoryEditor(
        CategoryTreeModel &model, LibraryTable &items, std::function<QString()> workingFile);

    // promptText: the prompt the name box shows when it wants a name.
    Result add(const QModelIndex &selected, const QString &boxText, const QString &promptText);
    Result rename(const QModelIndex &selected, const QString &boxText, const QString &promptText);
    // The caller has asked the user first.
    Result remove(const QModelIndex &selected);
    bool save(QString *error = nullptr, QString *keptAs = nullptr);

private:
    CategoryTreeModel *m_model;
    LibraryTable *m_items;
    std::function<QString()> m_workingFile;
};
