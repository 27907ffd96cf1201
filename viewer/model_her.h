// The table of games: one row per game, newest first until another column is
// chosen; sorting is done here on keys of the games, not through item data.
#pragma once

#include <QAbstractTableModel>

#include <memory>
#include <vector>

#include "ctenar.h"
#include "jmena.h"

namespace dvojkar {

class ModelHer : public QAbstractTableModel {
public:
    static constexpr int DATUM = 0, HRÁČŮ = 1, VÍTĚZ = 2, JMÉNA = 3, PRVNÍ_HRÁČ = 4;

    explicit ModelHer(QObject* rodič = nullptr);

    // New games; the sort stays as it was.
    // datumy, when given, are what datumProŘazení() gives for the history,
    // worked out elsewhere.
    void nastav(std::shared_ptr<const Historie> historie, std::vector<qint64> datumy = {});
    // The same history with games added after the ones shown: they are put
    // in their rows without sorting the others again.
    void přidej(std::shared_ptr<const Historie> historie);
    const Historie& historie() const { return *historieHer; }
    // Who sat where; the rows stay, their names change.
    void nastavLidi(std::shared_ptr<const Lidé> lidé);
    const Lidé& lidé() const { return *lidéHer; }

    int rowCount(const QModelIndex& rodič = {}) const override;
    int columnCount(const QModelIndex& rodič = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int sekce, Qt::Orientation směr, int role) const override;
    void sort(int sloupec, Qt::SortOrder pořadí) override;

    int sloupecŘazení() const { return sloupec; }
    Qt::SortOrder pořadíŘazení() const { return směr; }

    // The game (its index in the file's order) on a row and back; -1 for none.
    int hraNaŘádku(int řádek) const;
    int řádekHry(int hra) const;

    // The players' columns: the most players any game has.
    int hráčů() const { return nejvícHráčů; }

private:
    // Player p (from 0) or the total (p == nejvícHráčů) and which of its three columns.
    bool sloupecHráče(int sloupec, int& p, int& co) const;
    void seřaď();

    std::shared_ptr<const Historie> historieHer;
    std::shared_ptr<const Lidé> lidéHer;
    std::vector<qint64> datumŘazení;
    std::vector<int> pořadí;  // row → game
    std::vector<int> naŘádku; // game → row
    int nejvícHráčů = 0;
    int sloupec = DATUM;
    Qt::SortOrder směr = Qt::DescendingOrder;
};

} // namespace dvojkar
