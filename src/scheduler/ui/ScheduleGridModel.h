#pragma once

#include "database/CursorModel.h"

// The schedule grid's columns over KT_SCH: DATE, TIME, ACTION, Video Input,
// Audio Input, Channel, STATUS.
class ScheduleGridModel : public CursorModel {
    Q_OBJECT
public:
    explicit ScheduleGridModel(Cursor &view, QObject *parent = nullptr);

    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
};
