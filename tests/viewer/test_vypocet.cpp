// The summary, the records and the chart's lines worked out on a thread of
// their own: the same as worked out where they are asked for, only the newest
// request's result given back, nothing from a request called off.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <random>

#include "historie.h"
#include "radky.h"
#include "sledovani.h"
#include "vypocet.h"

using namespace dvojkar;

namespace {

// Games of one to four seats over two years and more (some after "now"), some without a readable
// date; four people under names, the rest of the seats by number.
ZadáníSouhrnu zadání(int her, const Filtr& filtr, Agregace agregace) {
    auto h = std::make_shared<Historie>();
    std::mt19937 náhoda(11);
    for (int i = 0; i < her; ++i) {
        ZáznamHry z;
        z.řádek = 1 + 6 * i;
        if (náhoda() % 50 == 0)
            z.datum = QStringLiteral("včera");
        else
            z.kdy = QDateTime(QDate(2025, 1, 1), QTime(18, 0)).addSecs(qint64(i) * 25000);
        z.početHráčů = 1 + int(náhoda() % 4);
        int64_t zbývá = 36;
        for (int p = 0; p < z.početHráčů; ++p) {
            const int64_t b = p + 1 == z.početHráčů ? zbývá : int64_t(náhoda() % (zbývá + 1));
            zbývá -= b;
            z.hráči[size_t(p)] = {b, b + int64_t(náhoda() % 30)};
            z.celkem.body += z.hráči[size_t(p)].body;
            z.celkem.pokusy += z.hráči[size_t(p)].pokusy;
        }
        h->hry.push_back(z);
    }
    auto lidé = std::make_shared<Lidé>(
        čtiJména("2025-01-01 1 Petr\n2025-01-01 2 Jana\n2025-06-01 2 Eva\n2025-01-01 3 Adam\n"));
    return {h, lidé, filtr, QDateTime(QDate(2026, 8, 1), QTime(12, 0)), agregace};
}

void porovnej(const SouhrnVýběru& s, const ZadáníSouhrnu& z) {
    const std::vector<ZáznamHry>& hry = z.historie->hry;
    const std::vector<int> výběr = hryFiltru(hry, z.filtr, z.teď);
    EXPECT_EQ(s.výběr, výběr);
    const std::vector<SouhrnOsoby> osoby = souhrnOsob(hry, výběr, *z.lidé, z.teď);
    ASSERT_EQ(s.osoby.size(), osoby.size());
    for (size_t i = 0; i < osoby.size(); ++i) {
        const SouhrnOsoby &a = s.osoby[i], &b = osoby[i];
        EXPECT_EQ(std::tie(a.osoba, a.her, a.výher, a.remíz, a.herSeSoupeři, a.body, a.pokusy,
                           a.podílVýher, a.průměr, a.změna, a.máZměnu, a.nejlepší,
                           a.nejlepšíVelikost, a.nejdelšíSérie),
                  std::tie(b.osoba, b.her, b.výher, b.remíz, b.herSeSoupeři, b.body, b.pokusy,
                           b.podílVýher, b.průměr, b.změna, b.máZměnu, b.nejlepší,
                           b.nejlepšíVelikost, b.nejdelšíSérie))
            << "person " << i;
    }
    const std::vector<Rekord> rekordy = dvojkar::rekordy(hry, výběr, *z.lidé);
    ASSERT_EQ(s.rekordy.size(), rekordy.size());
    for (size_t i = 0; i < rekordy.size(); ++i)
        EXPECT_EQ(std::tie(s.rekordy[i].hráčů, s.rekordy[i].nejméněPokusů,
                           s.rekordy[i].nejvyššíPodíl, s.rekordy[i].osobaPodílu),
                  std::tie(rekordy[i].hráčů, rekordy[i].nejméněPokusů, rekordy[i].nejvyššíPodíl,
                           rekordy[i].osobaPodílu));
    // The chart's lines: every point of each, at its game's place.
    const std::vector<ŘadaGrafu> řady = řadyGrafu(hry, výběr, *z.lidé, z.agregace);
    ASSERT_EQ(s.graf.řady.size(), řady.size());
    for (size_t r = 0; r < řady.size(); ++r) {
        const Graf::Řada& ř = s.graf.řady[r];
        EXPECT_EQ(ř.osoba, řady[r].osoba);
        ASSERT_EQ(ř.body.size(), řady[r].body.size()) << "line " << r;
        for (size_t i = 0; i < ř.body.size(); ++i) {
            const BodŘady& b = řady[r].body[i];
            EXPECT_EQ(ř.body[i].podíl, static_cast<float>(b.podíl));
            EXPECT_EQ(s.graf.místa[size_t(ř.body[i].k)].kdy, b.kdy);
            EXPECT_EQ(ř.her.empty() ? 1 : ř.her[i], b.her);
        }
    }
}

} // namespace

TEST(VýpočetSouhrnu, StejnýJakoNaMístě) {
    const struct {
        Filtr filtr;
        Agregace agregace;
    } případy[] = {
        {{}, Agregace::Hra},
        {{2, Období::Vše, {}, {}}, Agregace::Týden},
        {{0, Období::Rok, {}, {}}, Agregace::Den},
        {{0, Období::Vlastní, QDate(2025, 3, 1), QDate(2025, 9, 30)}, Agregace::Měsíc},
        {{4, Období::Dní30, {}, {}}, Agregace::Hra},
    };
    for (const auto& p : případy) {
        SCOPED_TRACE(int(p.agregace));
        const ZadáníSouhrnu z = zadání(3000, p.filtr, p.agregace);
        VýpočetSouhrnu výpočet;
        std::shared_ptr<SouhrnVýběru> výsledek;
        výpočet.hotovo = [&](std::shared_ptr<SouhrnVýběru> s) { výsledek = std::move(s); };
        výpočet.spusť(z);
        EXPECT_TRUE(výpočet.počítá());
        ASSERT_TRUE(QTest::qWaitFor([&] { return výsledek != nullptr; }, 60000));
        EXPECT_FALSE(výpočet.počítá());
        EXPECT_EQ(výsledek->historie, z.historie);
        porovnej(*výsledek, z);
    }
}

// A request made while another's result is on its way: only the newer one
// comes back.
TEST(VýpočetSouhrnu, JenNejnovější) {
    const ZadáníSouhrnu starší = zadání(200, {2, Období::Vše, {}, {}}, Agregace::Hra);
    const ZadáníSouhrnu novější = zadání(200, {3, Období::Vše, {}, {}}, Agregace::Hra);
    VýpočetSouhrnu výpočet;
    std::vector<std::shared_ptr<SouhrnVýběru>> výsledky;
    výpočet.hotovo = [&](std::shared_ptr<SouhrnVýběru> s) { výsledky.push_back(std::move(s)); };
    výpočet.spusť(starší);
    výpočet.počkejNaVlákno(); // its result posted, not yet taken
    výpočet.spusť(novější);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !výpočet.počítá(); }, 60000));
    QCoreApplication::processEvents();
    ASSERT_EQ(výsledky.size(), 1u);
    EXPECT_EQ(výsledky[0]->výběr, hryFiltru(novější.historie->hry, novější.filtr, novější.teď));
}

// Called off, it gives nothing, wherever it is: the window then changes the
// history it read without waiting for the rest.
TEST(VýpočetSouhrnu, ZrušenýNicNedá) {
    const std::atomic<bool> zrušit{true};
    for (Agregace a : {Agregace::Hra, Agregace::Měsíc})
        EXPECT_EQ(spočtiSouhrn(zadání(500, {}, a), &zrušit), nullptr);
    EXPECT_NE(spočtiSouhrn(zadání(500, {}, Agregace::Hra)), nullptr);
}

// The history the summary is worked out from is changed in place only by an
// append, and the window is told just before it, while the history still
// holds the games before; a file read whole makes a new history, untold.
TEST(VýpočetSouhrnu, PřipojeníOhlášenoPředem) {
    QTemporaryDir adresář;
    ASSERT_TRUE(adresář.isValid());
    const QString soubor = adresář.filePath(QStringLiteral("Dvojkar.historie.txt"));
    const auto připiš = [&](int den) {
        QFile f(soubor);
        ASSERT_TRUE(f.open(QIODevice::Append));
        const QByteArray blok =
            blokHistorie(řádekData(QDateTime(QDate(2026, 1, den), QTime(18, 0)), QLocale::c()),
                         {řádekHráče(1, 36, 50, "."), řádekCelkem(36, 50, ".")})
                .bajty;
        ASSERT_EQ(f.write(blok), blok.size());
    };
    připiš(1);
    SledováníHistorie sledování;
    sledování.nastavHlídání(false, 0);
    int přečteno = 0;
    std::vector<size_t> předtím;
    sledování.přečteno = [&](bool) { ++přečteno; };
    sledování.předPřipojením = [&] { předtím.push_back(sledování.historie()->hry.size()); };
    sledování.otevři(soubor);
    ASSERT_TRUE(QTest::qWaitFor([&] { return přečteno == 1; }, 60000));
    EXPECT_TRUE(předtím.empty());
    for (int den = 2; den <= 3; ++den) {
        připiš(den);
        sledování.zkontroluj();
        ASSERT_TRUE(QTest::qWaitFor([&] { return přečteno == den; }, 60000));
    }
    EXPECT_EQ(předtím, (std::vector<size_t>{1, 2}));
    EXPECT_EQ(sledování.historie()->hry.size(), 3u);
}
