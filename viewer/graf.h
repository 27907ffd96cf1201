// The chart of success rates: one line per player number and one for the
// total, each the moving average of the games in the period, over dots of the
// games themselves; drawn with QPainter in the desktop's colours.
#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "ctenar.h"

namespace dvojkar {

class Graf : public QWidget {
public:
    // Games in one average: the line follows a player's last few games.
    static constexpr int PRŮMĚR = 5;

    explicit Graf(QWidget* rodič = nullptr);

    // The games of the period (indices into the history, in the file's order).
    void nastav(std::shared_ptr<const Historie> historie, std::vector<int> výběr);
    // The game chosen elsewhere; a game outside the period leaves no point chosen.
    void zvolHru(int hra);
    int zvolenáHra() const;
    // The line the keyboard is on: a player from 0, or počet() - 1 for the total.
    int zvolenáŘada() const { return řada; }
    int početŘad() const { return static_cast<int>(řady.size()); }

    // What a point says: "18. 12. 2026 13:05, 2. hráč, úspěšnost 36,8 %".
    QString popisBodu(int hra, int řada) const;
    // The point of each line in the chosen game, as a screen reader gets the
    // chart's children: empty where the line has no point in that game.
    QString popisZvolenéhoBodu(int řada) const;
    // Where that point is drawn, in the widget's coordinates; empty if nowhere.
    QRect místoZvolenéhoBodu(int řada) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Called with a game chosen here by a click or a key.
    std::function<void(int hra)> hraZvolena;

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;

private:
    struct Bod {
        int k;         // the position of the game in the period
        double podíl;  // its rate
        double průměr; // the moving average up to it
    };
    struct Řada {
        QString jméno;
        std::vector<Bod> body;
    };

    QRectF plocha() const;
    double xBodu(const QRectF& plocha, int k) const;
    double yPodílu(const QRectF& plocha, double p) const;
    int kNaX(double x) const;
    QColor barva(int řada) const;
    void zvolK(int k, bool ohlásit);
    void ohlašPřístupnosti();
    const Bod* bodŘady(int řada, int k) const;
    int výškaLegendy(int šířka) const;

    std::shared_ptr<const Historie> data_;
    std::vector<int> výběr;
    std::vector<Řada> řady;
    std::vector<int> kHry; // game → position in the period, -1 outside it
    double nejvýš = 100;   // the top of the scale
    int zvolenéK = -1;
    int nadK = -1; // under the mouse
    int řada = 0;
};

} // namespace dvojkar
