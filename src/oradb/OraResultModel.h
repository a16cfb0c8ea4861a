#pragma once

// A table model over an OraQuery for a grid to view directly. Records arrive page by page
// (canFetchMore/fetchMore) or all at once; edits become the query's cached updates.
// NULL shows as an empty cell whose NullRole is true; '' entered by the user is not NULL.

#include <QAbstractTableModel>
#include <QPointer>

class OraQuery;

class OraResultModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Role
    {
        NullRole = Qt::UserRole + 1, // bool: the value is NULL
        ValueRole,                   // the value itself (a null QVariant for NULL)
        UpdateStatusRole             // int: OraQuery::UpdateStatus of the record
    };

    explicit OraResultModel(OraQuery *query, QObject *parent = nullptr);

    OraQuery *query() const { return m_query; }
    // Off: a view may still edit when the query allows it; the owner switches it off for a
    // read-only connection.
    void setEditable(bool on) { m_editable = on; }
    bool editable() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;
    // Appends count new records at the end (row must be rowCount()).
    bool insertRows(int row, int count, const QModelIndex &parent = {}) override;
    bool removeRows(int row, int count, const QModelIndex &parent = {}) override;

private:
    void onAboutToReset();
    void onReset();
    void onFetched(int first, int count);

    QPointer<OraQuery> m_query;
    int m_rows = 0;
    int m_columns = 0;
    bool m_editable = true;
    bool m_resetting = false;
};
