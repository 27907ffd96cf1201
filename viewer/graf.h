// The chart of success rates in time: one line per person and one for the
// total, the rates 0–100 % up the side, the dates along the bottom with
// calendar ticks; each game or a daily, weekly or monthly average; over each
// game's dot the moving average over a span that fits the range. Any line can
// be hidden by a click on its legend entry or by the space bar. Drawn with
// QPainter in a palette that people with a colour-vision deficiency tell
// apart, in the desktop's dark or light colours; what is drawn is first
// reduced to what each pixel column can show, so its cost follows the pixels,
// not the games.
#pragma once

#include <QPolygonF>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "ctenar.h"
#include "hry.h"
#include "jmena.h"

namespace dvojkar {

class Graf : public QWidget {
public:
    // The spans each line is first reduced to, whatever the games: more
    // than a screen has pixel columns.
    static constexpr int JEMNOST = 8192;

    // Twelve bytes, as a long history has millions: the rates in single
    // precision (what is drawn and, for an average, told; a game's own rate
    // is told from the game).
    struct Bod {
        int k;        // the place along the chart
        float podíl;  // its rate
        float průměr; // the moving average up to it (a game's point; an average's is its rate)
    };
    // The average over one of JEMNOST equal spans of the chart's time: its
    // first, lowest, highest and last value, and the time of the first.
    struct Úsek {
        qint64 kdy;
        double první, nejmíň, nejvíc, poslední;
    };
    struct Řada {
        int osoba; // -1 for the total
        QString jméno;
        std::vector<Bod> body;
        std::vector<int> her;    // games in each point of an average; none for games
        std::vector<Úsek> úseky; // of the average, built with the line
        QPolygonF čára;          // the reduced average, for the current size
    };
    struct Místo {
        qint64 kdy;
        int hra;
    };
    // Everything the chart shows of the games chosen, worked out apart from
    // any chart: on any thread, and then handed to one.
    struct Podklad {
        std::shared_ptr<const Historie> historie;
        std::shared_ptr<const Lidé> lidé;
        Agregace agregace = Agregace::Hra;
        std::vector<Řada> řady;   // a line per person who played, the total's last
        std::vector<Místo> místa; // the total's points, in time order
        std::vector<int> kHry;    // game → place, -1 outside the chart
        qint64 začátek = 0, konec = 0;
        qint64 rozpětí = 0;
        int64_t her = 0; // games the total's points stand for
    };

    explicit Graf(QWidget* rodič = nullptr);

    // The games chosen (indices into the history), who sat where and how the
    // points are made; the lines of each person, made a line at a time.
    // Called off once *zrušit turns true, with what is made by then.
    static Podklad připrav(std::shared_ptr<const Historie> historie, const std::vector<int>& výběr,
                           std::shared_ptr<const Lidé> lidé, Agregace agregace = Agregace::Hra,
                           const std::atomic<bool>* zrušit = nullptr);
    // Shows what připrav() made, without the lines of the people in bezOsob
    // (the total still counts their games); costs the lines, not the games.
    void nastav(Podklad podklad, const std::vector<int>& bezOsob = {});
    // Both at once.
    void nastav(std::shared_ptr<const Historie> historie, const std::vector<int>& výběr,
                std::shared_ptr<const Lidé> lidé, Agregace agregace = Agregace::Hra,
                const std::vector<int>& bezOsob = {});
    // The game chosen elsewhere; a game outside the chart leaves no point chosen.
    void zvolHru(int hra);
    int zvolenáHra() const;
    // The line the keyboard is on, from 0; the total's line is the last.
    int zvolenáŘada() const { return řada; }
    int početŘad() const { return static_cast<int>(řady.size()); }
    QString jménoŘady(int řada) const;
    // Lines hidden and shown again; a hidden line keeps its legend entry.
    bool skrytá(int řada) const;
    void přepniŘadu(int řada);
    // The place of a line's legend entry, in the widget's coordinates.
    QRect místoLegendy(int řada) const;

    // What the chosen point of a line says, as a screen reader gets the
    // chart's children: empty where the line has no point there.
    QString popisZvolenéhoBodu(int řada) const;
    // Where that point is drawn, in the widget's coordinates; empty if nowhere.
    QRect místoZvolenéhoBodu(int řada) const;
    // The points drawn for each line after the reduction, for the cost's sake.
    int vrcholůČar() const;

    // The span of the moving average, in milliseconds.
    qint64 rozpětí() const { return zvolenéRozpětí; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Called with a game chosen here by a click or a key.
    std::function<void(int hra)> hraZvolena;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    QRectF plocha() const;
    double xMísta(const QRectF& plocha, int k) const;
    double xČasu(const QRectF& plocha, qint64 kdy) const;
    double yPodílu(const QRectF& plocha, double p) const;
    int kNaX(double x) const;
    QColor barva(int řada) const;
    Qt::PenStyle tah(int řada) const;
    void zvolK(int k, bool ohlásit);
    void ohlašPřístupnosti();
    const Bod* bodŘady(int řada, int k) const;
    int herBodu(int řada, const Bod* b) const;
    void rozlož() const; // the legend's places and the reduced lines, for the current size
    QString popisBodu(int řada, int k) const;

    void kresliOsy(QPainter& malíř, const QRectF& p) const;
    void kresliŘady(QPainter& malíř, const QRectF& p) const;
    void kresliLegendu(QPainter& malíř) const;

    std::shared_ptr<const Historie> historieGrafu;
    std::shared_ptr<const Lidé> lidéGrafu;
    Agregace zvolenáAgregace = Agregace::Hra;
    std::vector<Řada> řady;
    std::vector<Místo> místa;      // in time order
    std::vector<int> kHry;         // game → place, -1 outside the chart
    std::set<int> skryté;          // people hidden, -1 for the total
    qint64 začátek = 0, konec = 0; // the range of time shown
    qint64 zvolenéRozpětí = 0;
    int64_t herCelkem = 0;
    int zvolenéK = -1;
    int nadK = -1; // under the mouse
    int řada = 0;
    mutable bool rozloženo = false;
    mutable std::vector<QRect> legenda;
    mutable int výškaLegendy = 0;
};

} // namespace dvojkar
