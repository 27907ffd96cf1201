// What the viewer derives from the games: per person, per size of game, for
// two people, in time; on one small history with names, each case with the
// figures worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "casova_zona.h"
#include "hry.h"
#include "jmena.h"

using namespace dvojkar;

namespace {

// Builds one game from pairs of points and attempts, in seat order: the first pair is seat 1.
// celkem is summed from the same pairs, so a game's total agrees with its players.
ZáznamHry hra(const QDateTime& kdy, std::initializer_list<std::pair<int64_t, int64_t>> hráči) {
    ZáznamHry h;
    h.kdy = kdy;
    // A game without a valid time keeps a text in datum instead, like a record whose date could
    // not be read. The tests use it to check that such a game is counted but has no place in time.
    if (!kdy.isValid()) h.datum = QStringLiteral("včera");
    for (const auto& [b, p] : hráči) {
        h.hráči[size_t(h.početHráčů)] = {b, p};
        ++h.početHráčů;
        h.celkem.body += b;
        h.celkem.pokusy += p;
    }
    return h;
}

// Ten in the morning lies well inside the day, so a case whose bounds are whole days shows whether
// both end days are included.
QDateTime v(int měsíc, int den) {
    return QDateTime(QDate(2026, měsíc, den), QTime(10, 0));
}

// Petr and Jana swap seats on 1 March, Eva joins in May; the last game's date
// could not be read, so its seats have no names.
const char* const JMÉNA = "# u stolu\n"
                          "2026-01-01 1 Petr\n"
                          "2026-01-01 2 Jana\n"
                          "2026-03-01 1 Jana\n"
                          "2026-03-01 2 Petr   # prohodili se\n"
                          "\n"
                          "2026-05-01 3 Eva\n";

// The shared history. teď is a fixed moment, so periods counted back from now give the same games
// whenever the suite runs. The tests refer to games by their index in hry, so inserting or
// reordering one changes the expected figures throughout, and vše() has to list every index.
struct Hry {
    std::vector<ZáznamHry> hry;
    Lidé lidé{čtiJména(JMÉNA)};
    QDateTime teď = QDateTime(QDate(2026, 6, 30), QTime(12, 0));
    Hry() {
        // The winner is the one with the most points, not the best share: in game 0 Petr wins with
        // 20 points at 50 % over Jana's 16 at 53.3 %. The points of each game add up to 36.
        hry = {
            hra(v(1, 10), {{20, 40}, {16, 30}}),           // 0: Petr 50 % wins, Jana 53.3 %
            hra(v(2, 10), {{18, 30}, {18, 40}}),           // 1: a tie, Petr 60 %, Jana 45 %
            hra(v(3, 5), {{10, 25}, {26, 40}}),            // 2: Jana 40 %, Petr 65 % wins
            hra(v(4, 2), {{36, 60}}),                      // 3: Jana alone, 60 %
            hra(v(5, 20), {{12, 30}, {14, 28}, {10, 20}}), // 4: Jana 40, Petr 50 wins, Eva 50
            hra(v(6, 10), {{20, 30}, {8, 30}, {8, 16}}),   // 5: Jana 66.7 wins, Petr 26.7, Eva 50
            hra(v(6, 25), {{6, 30}, {30, 40}}),            // 6: Jana 20, Petr 75 wins
            hra(QDateTime(), {{18, 36}, {18, 36}}),        // 7: seats 1 and 2, a tie
        };
    }
    std::vector<int> vše() const { return {0, 1, 2, 3, 4, 5, 6, 7}; }
};

// People are numbered by first appearance in JMÉNA and the seats follow them, so seat 1 is 3
// because there are three names. Another name in JMÉNA would move both seat numbers.
constexpr int PETR = 0, JANA = 1, EVA = 2, MÍSTO1 = 3, MÍSTO2 = 4;

TEST(Statistiky, Filtr) {
    const Hry f;
    struct Případ {
        Filtr filtr;
        std::vector<int> čekám;
    };
    // A player count of 0 lets games of any size through. Both days of a custom period belong to
    // it: 1 March to 2 April keeps game 3, played at ten on 2 April. An invalid first day leaves
    // that side open. Game 7, having no date, appears just in the cases with Období::Vše.
    const Případ případy[] = {
        {{}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {{2, Období::Vše, {}, {}}, {0, 1, 2, 6, 7}},
        {{3, Období::Vše, {}, {}}, {4, 5}},
        {{4, Období::Vše, {}, {}}, {}},
        {{0, Období::Dní30, {}, {}}, {5, 6}},
        {{0, Období::Dní7, {}, {}}, {6}},
        {{0, Období::Rok, {}, {}}, {0, 1, 2, 3, 4, 5, 6}},
        {{0, Období::Vlastní, QDate(2026, 3, 1), QDate(2026, 4, 2)}, {2, 3}},
        {{0, Období::Vlastní, QDate(2026, 3, 6), QDate(2026, 4, 1)}, {}},
        {{2, Období::Vlastní, QDate(2026, 1, 10), QDate(2026, 3, 5)}, {0, 1, 2}},
        {{0, Období::Vlastní, QDate(), QDate(2026, 1, 10)}, {0}},
    };
    for (const Případ& p : případy)
        EXPECT_EQ(hryFiltru(f.hry, p.filtr, f.teď), p.čekám)
            << p.filtr.hráčů << " " << int(p.filtr.období);
}

TEST(Statistiky, SouhrnOsob) {
    const Hry f;
    struct Řádek {
        int osoba;
        int64_t her, výher, remíz, body, pokusy;
        // podílVýher is in percent; průměr is the mean of the shares of single games, not all
        // points over all attempts. For Petr that is about 54.4, while 116 / 208 would give 55.8.
        double podílVýher, průměr;
        bool máZměnu;
        // The average of the last 30 days less that of the period before. Petr has games 5 and 6
        // in the first and game 4 in the second: (26.7 + 75) / 2 - 50, about 0.8. The seats have
        // no change, since their one game has no date.
        double změna;
        int nejlepší, velikost;
        int64_t série;
    };
    const double nic = 0;
    // Jana's solo game 3 counts among her 7 games and in her average, but is no win and is left
    // out of the share of wins, hence 100 / 6. Her best game is 0, the highest of her two-player
    // games, although game 5 gave her 66.7 %. Petr's streak of 2 is games 2 and 4: the tie in game
    // 1 ends a streak, while game 3, which he did not play, does not.
    const Řádek čekám[] = {
        {PETR, 6, 4, 1, 116, 208, 400.0 / 6, (50 + 60 + 65 + 50 + 800.0 / 30 + 75) / 6, true,
         (800.0 / 30 + 75) / 2 - 50, 6, 2, 2},
        {JANA, 7, 1, 1, 118, 245, 100.0 / 6,
         (1600.0 / 30 + 45 + 40 + 60 + 40 + 2000.0 / 30 + 20) / 7, true,
         (2000.0 / 30 + 20) / 2 - 40, 0, 2, 1},
        {EVA, 2, 0, 0, 18, 36, 0, 50, true, 0, 5, 3, 0},
        {MÍSTO1, 1, 0, 1, 18, 36, 0, 50, false, nic, 7, 2, 0},
        {MÍSTO2, 1, 0, 1, 18, 36, 0, 50, false, nic, 7, 2, 0},
    };
    const std::vector<SouhrnOsoby> s = souhrnOsob(f.hry, f.vše(), f.lidé, f.teď);
    // The loop below indexes čekám by the same i, so a differing length must stop the test here.
    ASSERT_EQ(s.size(), std::size(čekám));
    for (size_t i = 0; i < s.size(); ++i) {
        const Řádek& č = čekám[i];
        const SouhrnOsoby& r = s[i];
        SCOPED_TRACE(f.lidé.jméno(č.osoba).toStdString());
        EXPECT_EQ(r.osoba, č.osoba);
        EXPECT_EQ(r.her, č.her);
        EXPECT_EQ(r.výher, č.výher);
        EXPECT_EQ(r.remíz, č.remíz);
        EXPECT_EQ(r.body, č.body);
        EXPECT_EQ(r.pokusy, č.pokusy);
        EXPECT_NEAR(r.podílVýher, č.podílVýher, 1e-9);
        EXPECT_NEAR(r.průměr, č.průměr, 1e-9);
        EXPECT_EQ(r.máZměnu, č.máZměnu);
        if (č.máZměnu) {
            EXPECT_NEAR(r.změna, č.změna, 1e-9);
        }
        EXPECT_EQ(r.nejlepší, č.nejlepší);
        EXPECT_EQ(r.nejlepšíVelikost, č.velikost);
        EXPECT_EQ(r.nejdelšíSérie, č.série);
    }
    EXPECT_EQ(f.lidé.jméno(MÍSTO1), QStringLiteral("1. hráč"));
}

// Sums stop at the limits of their type, whatever the file holds.
TEST(Statistiky, SoučtyNepřetečou) {
    constexpr int64_t MAX = std::numeric_limits<int64_t>::max();
    constexpr int64_t MIN = std::numeric_limits<int64_t>::min();
    struct Případ {
        int64_t a, b, čekám;
    };
    // The sum is held at the nearer limit in both directions. MAX + MIN is -1, as opposite signs
    // cannot overflow, and the last case passes the limit with neither operand close to it.
    const Případ případy[] = {
        {1, 2, 3},
        {-5, 3, -2},
        {MAX - 1, 1, MAX},
        {MAX, 1, MAX},
        {MAX, MAX, MAX},
        {MIN, -1, MIN},
        {MIN + 1, -1, MIN},
        {MAX, MIN, -1},
        {5'000'000'000'000'000'000, 5'000'000'000'000'000'000, MAX},
    };
    for (const Případ& p : případy) EXPECT_EQ(sečti(p.a, p.b), p.čekám) << p.a << " + " << p.b;

    // Games at the most attempts a record holds: enough of them pass int64_t.
    const QDateTime kdy(QDate(2026, 1, 1), QTime(8, 0));
    // Each game has a single player, so the helper's own plain sums stay in range; only adding up
    // the 300 games reaches the limit.
    const std::vector<ZáznamHry> hry(300, hra(kdy, {{36, NEJVÍC_POKUSŮ_ZÁZNAMU}}));
    std::vector<int> výběr(hry.size());
    for (size_t i = 0; i < výběr.size(); ++i) výběr[i] = int(i);
    const Lidé lidé;
    const std::vector<SouhrnOsoby> s = souhrnOsob(hry, výběr, lidé, kdy);
    ASSERT_EQ(s.size(), 1u);
    // The points stay exact at 10800 while the attempts stop at the limit: one sum reaching it
    // does not disturb the other.
    EXPECT_EQ(s[0].body, 36 * 300);
    EXPECT_EQ(s[0].pokusy, MAX);
}

TEST(Statistiky, Rekordy) {
    const Hry f;
    struct Řádek {
        int hráčů, nejméněPokusů, nejvyššíPodíl, osobaPodílu;
    };
    // Fewest attempts are those of the whole game: for two players game 2 has 25 + 40 = 65,
    // against 70 or 72 in the others. The highest share belongs to one person, and -1 for both the
    // game and the person means there is none, as expected here for three players.
    const Řádek čekám[] = {{1, 3, 3, JANA}, {2, 2, 6, PETR}, {3, 5, -1, -1}};
    const std::vector<Rekord> r = rekordy(f.hry, f.vše(), f.lidé);
    ASSERT_EQ(r.size(), std::size(čekám));
    for (size_t i = 0; i < r.size(); ++i) {
        EXPECT_EQ(r[i].hráčů, čekám[i].hráčů);
        EXPECT_EQ(r[i].nejméněPokusů, čekám[i].nejméněPokusů) << r[i].hráčů;
        EXPECT_EQ(r[i].nejvyššíPodíl, čekám[i].nejvyššíPodíl) << r[i].hráčů;
        EXPECT_EQ(r[i].osobaPodílu, čekám[i].osobaPodílu) << r[i].hráčů;
    }
}

TEST(Statistiky, Vzájemně) {
    const Hry f;
    struct Případ {
        int a, b;
        std::vector<int> výběr;
        int64_t her, výherA, výherB;
    };
    // A win here is a win of the whole game, not being ahead of the other person. Jana has 12
    // points to Eva's 10 in game 4, but Petr wins it with 14, so Jana has just the one win from
    // game 5. Ties add to her alone, and a person paired with themselves shares no games.
    const Případ případy[] = {
        {PETR, JANA, f.vše(), 6, 4, 1}, {JANA, PETR, f.vše(), 6, 1, 4},
        {PETR, EVA, f.vše(), 2, 1, 0},  {JANA, EVA, f.vše(), 2, 1, 0},
        {PETR, JANA, {3, 7}, 0, 0, 0},  {MÍSTO1, MÍSTO2, f.vše(), 1, 0, 0},
        {PETR, PETR, f.vše(), 0, 0, 0},
    };
    for (const Případ& p : případy) {
        const Vzájemně v = vzájemně(f.hry, p.výběr, f.lidé, p.a, p.b);
        EXPECT_EQ(v.her, p.her) << p.a << " " << p.b;
        EXPECT_EQ(v.výherA, p.výherA) << p.a << " " << p.b;
        EXPECT_EQ(v.výherB, p.výherB) << p.a << " " << p.b;
    }
}

// The chart's points: per game, or averaged per day, week (from Monday) or month.
TEST(Statistiky, Agregace) {
    const Hry f;
    // The start of the day in local time, as the points of a day, week or month are placed at the
    // start of their period.
    auto den = [](int m, int d) { return QDate(2026, m, d).startOfDay().toMSecsSinceEpoch(); };
    struct Bod {
        qint64 kdy;
        double podíl;
        int hra, her;
    };
    struct Případ {
        Agregace a;
        int osoba;
        std::vector<Bod> čekám;
    };
    // An averaged point takes the mean of its games' shares and carries the index of the last of
    // them: Petr's June is (26.7 + 75) / 2 from games 5 and 6, with hra 6 and her 2. A week may
    // start in the month before: game 3 of 2 April falls under Monday 30 March. The total uses the
    // points and attempts of all players, so game 0 gives 36 / 70.
    const Případ případy[] = {
        {Agregace::Hra,
         EVA,
         {{v(5, 20).toMSecsSinceEpoch(), 50, 4, 1}, {v(6, 10).toMSecsSinceEpoch(), 50, 5, 1}}},
        {Agregace::Měsíc,
         PETR,
         {{den(1, 1), 50, 0, 1},
          {den(2, 1), 60, 1, 1},
          {den(3, 1), 65, 2, 1},
          {den(5, 1), 50, 4, 1},
          {den(6, 1), (800.0 / 30 + 75) / 2, 6, 2}}},
        {Agregace::Týden,
         JANA,
         {{den(1, 5), 1600.0 / 30, 0, 1},
          {den(2, 9), 45, 1, 1},
          {den(3, 2), 40, 2, 1},
          {den(3, 30), 60, 3, 1},
          {den(5, 18), 40, 4, 1},
          {den(6, 8), 2000.0 / 30, 5, 1},
          {den(6, 22), 20, 6, 1}}},
        {Agregace::Den, EVA, {{den(5, 20), 50, 4, 1}, {den(6, 10), 50, 5, 1}}},
        // The total: every game with a readable date, 7 being left out.
        {Agregace::Měsíc,
         -1,
         {{den(1, 1), 3600.0 / 70, 0, 1},
          {den(2, 1), 3600.0 / 70, 1, 1},
          {den(3, 1), 3600.0 / 65, 2, 1},
          {den(4, 1), 60, 3, 1},
          {den(5, 1), 3600.0 / 78, 4, 1},
          {den(6, 1), (3600.0 / 76 + 3600.0 / 70) / 2, 6, 2}}},
    };
    for (const Případ& p : případy) {
        SCOPED_TRACE(int(p.a));
        const std::vector<ŘadaGrafu> řady = řadyGrafu(f.hry, f.vše(), f.lidé, p.a);
        // Petr, Jana, Eva, the two seats of the last game have no place in time; the total.
        ASSERT_EQ(řady.size(), 4u);
        EXPECT_EQ(řady.back().osoba, -1);
        const ŘadaGrafu* ř = nullptr;
        for (const ŘadaGrafu& r : řady)
            if (r.osoba == p.osoba) ř = &r;
        // Stops before ř is dereferenced if the person has no series.
        ASSERT_NE(ř, nullptr);
        ASSERT_EQ(ř->body.size(), p.čekám.size());
        for (size_t i = 0; i < p.čekám.size(); ++i) {
            EXPECT_EQ(ř->body[i].kdy, p.čekám[i].kdy) << i;
            EXPECT_NEAR(ř->body[i].podíl, p.čekám[i].podíl, 1e-9) << i;
            EXPECT_EQ(ř->body[i].hra, p.čekám[i].hra) << i;
            EXPECT_EQ(ř->body[i].her, p.čekám[i].her) << i;
        }
    }
}

TEST(Statistiky, KlouzavýPrůměrPřesČas) {
    constexpr qint64 DEN = 86'400'000;
    const std::vector<BodŘady> body = {{0, 10, 0, 1},
                                       {DEN / 2, 20, 1, 1},
                                       {DEN, 60, 2, 1},
                                       {3 * DEN, 40, 3, 1},
                                       {3 * DEN, 0, 4, 1}};
    struct Případ {
        qint64 rozpětí;
        std::vector<double> čekám;
    };
    // The window reaches back from each point and leaves out one exactly a span away: with a span
    // of one day, the point at DEN averages 20 and 60 to 40, without the 10 at time 0. Of points
    // at the same time, each sees only those up to itself, so the last two give 40 and then (40 +
    // 0) / 2 = 20.
    const Případ případy[] = {
        {DEN, {10, 15, 40, 40, 20}},
        {2 * DEN, {10, 15, 30, 40, 20}},
        {3 * DEN, {10, 15, 30, 40, 30}},
        {1, {10, 20, 60, 40, 20}},
    };
    for (const Případ& p : případy) {
        const std::vector<double> průměr = klouzavýPrůměr(body, p.rozpětí);
        ASSERT_EQ(průměr.size(), p.čekám.size());
        for (size_t i = 0; i < průměr.size(); ++i)
            EXPECT_NEAR(průměr[i], p.čekám[i], 1e-9) << p.rozpětí << " " << i;
    }
    struct Rozsah {
        qint64 rozsah, čekám;
    };
    // The pairs sit on both sides of each switch. A span is used up to twenty times its own
    // length: 20 days for one day, 140 for 7, 600 for 30 and 1820 for 91; beyond that it is 365
    // days.
    const Rozsah rozsahy[] = {{0, DEN},
                              {20 * DEN, DEN},
                              {21 * DEN, 7 * DEN},
                              {140 * DEN, 7 * DEN},
                              {141 * DEN, 30 * DEN},
                              {600 * DEN, 30 * DEN},
                              {601 * DEN, 91 * DEN},
                              {1820 * DEN, 91 * DEN},
                              {1821 * DEN, 365 * DEN}};
    for (const Rozsah& r : rozsahy) EXPECT_EQ(rozpětíPrůměru(r.rozsah), r.čekám) << r.rozsah;
}

} // namespace

namespace {

// The times in the chart are the games' own also on the days the clocks
// change, where a day is 23 or 25 hours long: in the Czech zone, not the one
// the suite happens to run in, and back to that one afterwards.
TEST(Statistiky, ČasyPřesZměnuHodin) {
    if (!VZóně::známá("Europe/Prague")) GTEST_SKIP() << "no tzdata for Europe/Prague";
    // Has to come before any QDateTime below, since those are built in local time.
    const VZóně zóna("Europe/Prague");
    const QDate jaro(2026, 3, 29), podzim(2026, 10, 25);
    std::vector<ZáznamHry> hry;
    // The times avoid the hour from two to three, which is missing on the spring day and comes
    // twice on the autumn one. 1:30 and 3:30 in spring are just one hour apart, so adding clock
    // time to midnight would miss the later games of the day.
    for (const QDateTime& kdy : {QDateTime(jaro, QTime(1, 30)), QDateTime(jaro, QTime(3, 30)),
                                 QDateTime(jaro, QTime(23, 0)), QDateTime(podzim, QTime(1, 0)),
                                 QDateTime(podzim, QTime(4, 0)), QDateTime(podzim, QTime(22, 0)),
                                 QDateTime(QDate(2026, 10, 26), QTime(8, 0))})
        hry.push_back(hra(kdy, {{36, 50}}));
    std::vector<int> výběr(hry.size());
    for (size_t i = 0; i < výběr.size(); ++i) výběr[i] = static_cast<int>(i);
    const std::vector<ŘadaGrafu> řady = řadyGrafu(hry, výběr, Lidé(), Agregace::Hra);
    ASSERT_EQ(řady.back().body.size(), hry.size());
    for (size_t i = 0; i < hry.size(); ++i)
        EXPECT_EQ(řady.back().body[i].kdy, hry[i].kdy.toMSecsSinceEpoch())
            << hry[i].kdy.toString(Qt::ISODate).toStdString();
    // And so are the times the table sorts by, and a filter's bounds.
    const std::vector<qint64> řazení = datumProŘazení(hry);
    for (size_t i = 0; i < hry.size(); ++i)
        EXPECT_EQ(řazení[i], hry[i].kdy.toMSecsSinceEpoch())
            << hry[i].kdy.toString(Qt::ISODate).toStdString();
    for (const QDate& den : {jaro, podzim}) {
        // The end is the start of the next day, not 24 hours on. The spring day should give games
        // 0 to 2 and the autumn day 3 to 5, leaving out game 6 on the morning after. The custom
        // period needs no current time, so that argument is empty.
        const std::vector<int> dne = hryFiltru(hry, {0, Období::Vlastní, den, den}, {});
        std::vector<int> čekám;
        for (size_t i = 0; i < hry.size(); ++i)
            if (hry[i].kdy >= den.startOfDay() && hry[i].kdy < den.addDays(1).startOfDay())
                čekám.push_back(int(i));
        EXPECT_EQ(dne, čekám) << den.toString(Qt::ISODate).toStdString();
    }
}

} // namespace
