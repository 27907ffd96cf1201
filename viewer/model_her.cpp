#include "model_her.h"

#include <QFont>

#include <algorithm>
#include <numeric>

#include "hry.h"

namespace dvojkar {

namespace {

// Whether game a comes before game b in the table sorted by date: games of
// the same date in the order of the file, either way round.
bool dřívePodleData(const std::vector<qint64>& datumŘazení, int a, int b, bool sestupně) {
    const qint64 da = datumŘazení[size_t(a)];
    const qint64 db = datumŘazení[size_t(b)];
    if (da != db) return sestupně ? db < da : da < db;
    return sestupně ? b < a : a < b;
}

QString textVítězůJmény(const ZáznamHry& h, const Lidé& lidé) {
    const Vítězové v = vítězové(h);
    if (v.počet == 0) return QStringLiteral("–");
    const std::array<int, 10> kdo = lidé.osobyHry(h);
    QString text;
    for (int i = 0; i < h.početHráčů; ++i) {
        if (!v.je(i)) continue;
        if (!text.isEmpty()) text += QStringLiteral(", ");
        text += lidé.jeMísto(kdo[size_t(i)]) ? QString::number(i + 1) : lidé.jméno(kdo[size_t(i)]);
    }
    if (v.počet > 1) text += QStringLiteral(" (remíza)");
    return text;
}

QString textJmen(const ZáznamHry& h, const Lidé& lidé) {
    const std::array<int, 10> kdo = lidé.osobyHry(h);
    QStringList jména;
    for (int i = 0; i < h.početHráčů; ++i) jména << lidé.jméno(kdo[size_t(i)]);
    return jména.join(QStringLiteral(", "));
}

} // namespace

ModelHer::ModelHer(QObject* rodič)
    : QAbstractTableModel(rodič), historieHer(std::make_shared<Historie>()),
      lidéHer(std::make_shared<Lidé>()) {}

void ModelHer::nastavLidi(std::shared_ptr<const Lidé> lidé) {
    lidéHer = std::move(lidé);
    if (sloupec == JMÉNA) sort(sloupec, směr);
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void ModelHer::nastav(std::shared_ptr<const Historie> historie, std::vector<qint64> datumy) {
    beginResetModel();
    historieHer = std::move(historie);
    datumŘazení = datumy.size() == historieHer->hry.size() ? std::move(datumy)
                                                           : datumProŘazení(historieHer->hry);
    nejvícHráčů = 0;
    for (const ZáznamHry& h : historieHer->hry)
        nejvícHráčů = std::max<int>(nejvícHráčů, h.početHráčů);
    pořadí.resize(historieHer->hry.size());
    std::iota(pořadí.begin(), pořadí.end(), 0);
    seřaď();
    endResetModel();
}

void ModelHer::přidej(std::shared_ptr<const Historie> historie) {
    const std::vector<ZáznamHry>& hry = historie->hry;
    const size_t od = pořadí.size();
    int víc = nejvícHráčů;
    for (size_t i = od; i < hry.size(); ++i) víc = std::max<int>(víc, hry[i].početHráčů);
    // Anything but new games by date in the same columns is sorted whole.
    if (historie != historieHer || hry.size() < od || víc != nejvícHráčů ||
        (sloupec != DATUM && sloupec >= 0 && sloupec < columnCount())) {
        nastav(std::move(historie));
        return;
    }
    const bool sestupně = směr == Qt::DescendingOrder;
    const auto před = [&](int a, int b) { return dřívePodleData(datumŘazení, a, b, sestupně); };
    připojDatumyŘazení(hry, od, datumŘazení);
    for (size_t i = od; i < hry.size(); ++i) {
        const int hra = static_cast<int>(i);
        const auto kam = std::upper_bound(pořadí.begin(), pořadí.end(), hra, před);
        const int řádek = static_cast<int>(kam - pořadí.begin());
        beginInsertRows({}, řádek, řádek);
        pořadí.insert(kam, hra);
        endInsertRows();
    }
    naŘádku.assign(hry.size(), -1);
    for (size_t r = 0; r < pořadí.size(); ++r) naŘádku[size_t(pořadí[r])] = static_cast<int>(r);
}

int ModelHer::rowCount(const QModelIndex& rodič) const {
    return rodič.isValid() ? 0 : static_cast<int>(pořadí.size());
}

int ModelHer::columnCount(const QModelIndex& rodič) const {
    return rodič.isValid() ? 0 : PRVNÍ_HRÁČ + 3 * (nejvícHráčů + 1);
}

bool ModelHer::sloupecHráče(int s, int& p, int& co) const {
    if (s < PRVNÍ_HRÁČ || s >= columnCount()) return false;
    p = (s - PRVNÍ_HRÁČ) / 3;
    co = (s - PRVNÍ_HRÁČ) % 3;
    return true;
}

int ModelHer::hraNaŘádku(int řádek) const {
    return řádek >= 0 && řádek < static_cast<int>(pořadí.size()) ? pořadí[size_t(řádek)] : -1;
}

int ModelHer::řádekHry(int hra) const {
    return hra >= 0 && hra < static_cast<int>(naŘádku.size()) ? naŘádku[size_t(hra)] : -1;
}

QVariant ModelHer::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ZáznamHry& h = historieHer->hry[size_t(pořadí[size_t(index.row())])];
    const int s = index.column();
    int p = 0, co = 0;
    const bool hráčův = sloupecHráče(s, p, co);
    const bool celkem = hráčův && p == nejvícHráčů;
    const Vítězové v = vítězové(h);
    switch (role) {
    case Qt::AccessibleTextRole: {
        // A screen reader reads a row cell by cell: each with its column's name.
        const QVariant text = data(index, Qt::DisplayRole);
        if (!text.isValid()) return {};
        return headerData(s, Qt::Horizontal, Qt::DisplayRole).toString() + QStringLiteral(": ") +
               text.toString();
    }
    case Qt::DisplayRole: {
        if (s == DATUM) return textData(h);
        if (s == HRÁČŮ) return static_cast<int>(h.početHráčů);
        if (s == VÍTĚZ) return textVítězůJmény(h, *lidéHer);
        if (s == JMÉNA) return textJmen(h, *lidéHer);
        if (!hráčův || (!celkem && p >= h.početHráčů)) return {};
        const VýsledekHráče& r = celkem ? h.celkem : h.hráči[size_t(p)];
        if (co == 0) return QString::number(r.body);
        if (co == 1) return QString::number(r.pokusy);
        return textÚspěšnosti(r);
    }
    case Qt::ToolTipRole:
        if (s == DATUM && !h.čitelnéDatum())
            return QStringLiteral("Datum nelze přečíst, hra stojí na svém místě v souboru "
                                  "(řádek %1).")
                .arg(h.řádek);
        if (hráčův && !celkem && p < h.početHráčů && v.je(p))
            return v.počet > 1 ? QStringLiteral("Remíza") : QStringLiteral("Vítěz");
        return {};
    case Qt::FontRole:
        if ((s == VÍTĚZ && v.počet > 0) || (hráčův && !celkem && p < h.početHráčů && v.je(p))) {
            QFont tučné;
            tučné.setBold(true);
            return tučné;
        }
        return {};
    case Qt::TextAlignmentRole:
        if (s == DATUM || s == VÍTĚZ || s == JMÉNA)
            return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ModelHer::headerData(int sekce, Qt::Orientation směr, int role) const {
    if (směr != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return QAbstractTableModel::headerData(sekce, směr, role);
    if (sekce == DATUM) return QStringLiteral("Datum");
    if (sekce == HRÁČŮ) return QStringLiteral("Hráčů");
    if (sekce == VÍTĚZ) return QStringLiteral("Vítěz");
    if (sekce == JMÉNA) return QStringLiteral("Hráči");
    int p = 0, co = 0;
    if (!sloupecHráče(sekce, p, co)) return {};
    const QString kdo =
        p == nejvícHráčů ? QStringLiteral("Celkem") : QStringLiteral("%1. hráč").arg(p + 1);
    static const char* const názvyHodnot[] = {"body", "pokusy", "úspěšnost"};
    return kdo + QLatin1Char(' ') + QString::fromUtf8(názvyHodnot[co]);
}

void ModelHer::sort(int s, Qt::SortOrder pořadíŘazení) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList staré = persistentIndexList();
    std::vector<int> hryStarých;
    hryStarých.reserve(size_t(staré.size()));
    for (const QModelIndex& i : staré) hryStarých.push_back(hraNaŘádku(i.row()));
    sloupec = s;
    směr = pořadíŘazení;
    seřaď();
    QModelIndexList nové;
    nové.reserve(staré.size());
    for (qsizetype k = 0; k < staré.size(); ++k)
        nové.push_back(index(řádekHry(hryStarých[size_t(k)]), staré[k].column()));
    changePersistentIndexList(staré, nové);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ModelHer::seřaď() {
    const std::vector<ZáznamHry>& hry = historieHer->hry;
    int p = 0, co = 0;
    const bool hráčův = sloupecHráče(sloupec, p, co);
    const bool celkem = hráčův && p == nejvícHráčů;
    // The key of a game in the chosen column; games without the column last.
    auto klíč = [&](int i) -> double {
        const ZáznamHry& h = hry[size_t(i)];
        if (sloupec == HRÁČŮ) return h.početHráčů;
        if (sloupec == VÍTĚZ) {
            const Vítězové v = vítězové(h);
            for (int k = 0; k < h.početHráčů; ++k)
                if (v.je(k)) return k + 1 + (v.počet > 1 ? 0.5 : 0.0);
            return 0;
        }
        if (!hráčův || (!celkem && p >= h.početHráčů)) return -1e300;
        const VýsledekHráče& r = celkem ? h.celkem : h.hráči[size_t(p)];
        if (co == 0) return static_cast<double>(r.body);
        if (co == 1) return static_cast<double>(r.pokusy);
        return podíl(r);
    };
    const bool sestupně = směr == Qt::DescendingOrder;
    if (sloupec == DATUM || sloupec < 0 || sloupec >= columnCount()) {
        // By date, and games of the same date (or one that could not be read)
        // in the order of the file. A file written in time order, as the game
        // writes it, is that order already, or that order backwards.
        if (pořadí.size() == hry.size() && std::is_sorted(datumŘazení.begin(), datumŘazení.end())) {
            std::iota(pořadí.begin(), pořadí.end(), 0);
            if (sestupně) std::reverse(pořadí.begin(), pořadí.end());
        } else {
            std::stable_sort(pořadí.begin(), pořadí.end(), [&](int a, int b) {
                return dřívePodleData(datumŘazení, a, b, sestupně);
            });
        }
    } else if (sloupec == JMÉNA) {
        std::vector<QString> klíče(hry.size());
        for (size_t i = 0; i < hry.size(); ++i) klíče[i] = textJmen(hry[i], *lidéHer);
        std::stable_sort(pořadí.begin(), pořadí.end(), [&](int a, int b) {
            const int c = QString::localeAwareCompare(klíče[size_t(a)], klíče[size_t(b)]);
            if (c != 0) return sestupně ? c > 0 : c < 0;
            return sestupně ? a > b : a < b;
        });
    } else {
        std::vector<double> klíče(hry.size());
        for (size_t i = 0; i < hry.size(); ++i) klíče[i] = klíč(static_cast<int>(i));
        std::stable_sort(pořadí.begin(), pořadí.end(), [&](int a, int b) {
            const double ka = klíče[size_t(a)], kb = klíče[size_t(b)];
            if (ka != kb) return sestupně ? ka > kb : ka < kb;
            return sestupně ? a > b : a < b;
        });
    }
    naŘádku.assign(hry.size(), -1);
    for (size_t r = 0; r < pořadí.size(); ++r) naŘádku[size_t(pořadí[r])] = static_cast<int>(r);
}

} // namespace dvojkar
