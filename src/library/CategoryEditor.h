#pragma once

#include <QModelIndex>
#include <QString>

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
    };

    CategoryEditor(CategoryTreeModel &model, LibraryTable &items, const QString &workingFile);

    void setWorkingFile(const QString &path) { m_workingFile = path; }
    // promptText: the prompt the name box shows when it wants a name.
    Result add(const QModelIndex &selected, const QString &boxText, const QString &promptText);
    Result rename(const QModelIndex &selected, const QString &boxText, const QString &promptText);
    // The caller has asked the user first.
    Result remove(const QModelIndex &selected);
    bool save(QString *error = nullptr);

private:
    CategoryTreeModel *m_model;
    LibraryTable *m_items;
    QString m_workingFile;
};
