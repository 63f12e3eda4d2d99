// The list's pages read by keys: for every order the operator can choose (ascending, descending,
// ties, Null values, case-insensitive text, a filter, several years) the model shows every row once
// and in the order of the whole sorted selection, whether it is read forwards, backwards from the
// end or by jumps; Null sorts first ascending on both engines.

#include "kit/ui/ComandiLista.h"
#include "kit/ui/ListaSuGriglia.h"
#include "kit/ui/ModelloLista.h"
#include "platform/db/Dialetto.h"
#include "support/DatabaseProva.h"
#include "support/GuidaTasti.h"
#include "support/MessaggiScriptati.h"

#include <QApplication>
#include <QDate>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace pn;
using namespace pn::test;

namespace {

struct Testata
{
    int anno;
    int numReg;
    std::optional<QDate> data;
    std::optional<QString> causale;
};

// 3 years, dates shared by several entries and some missing, reasons in either case and some
// missing.
std::vector<Testata> Testate()
{
    const char *causali[] = { "fv", "FA", nullptr, "Gi", "fa", "GI", nullptr };
    std::vector<Testata> t;
    for (int anno = 2024; anno <= 2026; ++anno)
        for (int n = 1; n <= 19; ++n) {
            Testata r { anno, n, {}, {} };
            if (n % 6 != 0)
                r.data = QDate(anno, 1 + n % 4, 1 + (n * 7) % 3);
            if (const char *c = causali[(n + anno) % 7])
                r.causale = QString::fromLatin1(c);
            t.push_back(r);
        }
    return t;
}

// -1, 0, 1 with Null before every value.
template<typename T> int Confronta(const std::optional<T> &a, const std::optional<T> &b)
{
    if (!a || !b)
        return a ? 1 : (b ? -1 : 0);
    if constexpr (std::is_same_v<T, QString>)
        return std::clamp(a->compare(*b, Qt::CaseInsensitive), -1, 1);
    else
        return *a < *b ? -1 : (*b < *a ? 1 : 0);
}

int Intero(int a, int b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

using Criterio = std::function<int(const Testata &, const Testata &)>;

struct CasoPagine
{
    const char *nome;
    const char *ordine;
    const char *dove;
    Criterio criterio; // the order before the key (Anno, NumReg)
    // The same conditions with their values bound, as the list's filters hand them over.
    const char *legato = nullptr;
    QVariantList valori = {};
};

const CasoPagine Casi[] = {
    { "DataAnniDiversi", "MovPnTes.DataReg, MovPnTes.NumReg", "",
        [](const Testata &a, const Testata &b) {
            const int d = Confronta(a.data, b.data);
            return d ? d : Intero(a.numReg, b.numReg);
        } },
    { "DataDiscendente", "MovPnTes.DataReg DESC, MovPnTes.NumReg DESC", "",
        [](const Testata &a, const Testata &b) {
            const int d = -Confronta(a.data, b.data);
            return d ? d : -Intero(a.numReg, b.numReg);
        } },
    { "CausaleConNulliEMaiuscole", "MovPnTes.Causale", "",
        [](const Testata &a, const Testata &b) { return Confronta(a.causale, b.causale); } },
    { "CausaleDiscendente", "MovPnTes.Causale DESC", "",
        [](const Testata &a, const Testata &b) { return -Confronta(a.causale, b.causale); } },
    { "CausaleDiscendentePoiData", "MovPnTes.Causale DESC, MovPnTes.DataReg", "",
        [](const Testata &a, const Testata &b) {
            const int c = -Confronta(a.causale, b.causale);
            return c ? c : Confronta(a.data, b.data);
        } },
    { "UnAnnoFiltrato", "MovPnTes.DataReg, MovPnTes.NumReg", "MovPnTes.Anno = 2025",
        [](const Testata &a, const Testata &b) {
            const int d = Confronta(a.data, b.data);
            return d ? d : Intero(a.numReg, b.numReg);
        } },
    { "IntervalloDiAnniNumeroDiscendente", "MovPnTes.NumReg DESC", "MovPnTes.Anno >= 2025",
        [](const Testata &a, const Testata &b) { return -Intero(a.numReg, b.numReg); } },
    // The filter's values go before those of the row a page is read from.
    { "AnniLegatiCausaleDiscendentePoiData", "MovPnTes.Causale DESC, MovPnTes.DataReg",
        "MovPnTes.Anno >= 2025",
        [](const Testata &a, const Testata &b) {
            const int c = -Confronta(a.causale, b.causale);
            return c ? c : Confronta(a.data, b.data);
        },
        "MovPnTes.Anno >= ?", { 2025 } },
    { "UnAnnoLegatoDataDiscendente", "MovPnTes.DataReg DESC, MovPnTes.NumReg DESC", "MovPnTes.Anno = 2025",
        [](const Testata &a, const Testata &b) {
            const int d = -Confronta(a.data, b.data);
            return d ? d : -Intero(a.numReg, b.numReg);
        },
        "MovPnTes.Anno = ?", { 2025 } },
};

class PagineListaChiavi : public DbProva
{
protected:
    void SetUp() override
    {
        DbProva::SetUp();
        InUnitaDiLavoro(conn, chiave, [&] {
            for (const Testata &t : Testate())
                conn.EseguiSql(chiave,
                    QStringLiteral(
                        "INSERT INTO MovPnTes (Anno, NumReg, DataReg, Causale) VALUES (%1, %2, %3, %4)")
                        .arg(t.anno)
                        .arg(t.numReg)
                        .arg(t.data ? u'\'' + t.data->toString(Qt::ISODate) + u'\'' : QStringLiteral("NULL"))
                        .arg(t.causale ? u'\'' + *t.causale + u'\'' : QStringLiteral("NULL")));
        });
    }

    // The rows of the case in their order, as "anno/numero".
    static QStringList Attese(const CasoPagine &c)
    {
        std::vector<Testata> t = Testate();
        if (QByteArray(c.dove) == "MovPnTes.Anno = 2025")
            std::erase_if(t, [](const Testata &r) { return r.anno != 2025; });
        if (QByteArray(c.dove) == "MovPnTes.Anno >= 2025")
            std::erase_if(t, [](const Testata &r) { return r.anno < 2025; });
        std::stable_sort(t.begin(), t.end(), [&](const Testata &a, const Testata &b) {
            const int r = c.criterio(a, b);
            if (r)
                return r < 0;
            return a.anno != b.anno ? a.anno < b.anno : a.numReg < b.numReg;
        });
        QStringList righe;
        for (const Testata &r : t)
            righe << QStringLiteral("%1/%2").arg(r.anno).arg(r.numReg);
        return righe;
    }

    void Apri(ModelloLista &m, const CasoPagine &c)
    {
        m.ImpostaPagina(4, 2);
        m.ImpostaColonneChiave({ QStringLiteral("Anno"), QStringLiteral("NumReg") });
        ComposizioneLista l { QStringLiteral("MovPnTes.Anno, MovPnTes.NumReg, MovPnTes.Causale"),
            QStringLiteral("MovPnTes"), QString::fromLatin1(c.dove), QString::fromLatin1(c.ordine), {}, {} };
        if (c.legato)
            l.legata = { QString::fromLatin1(c.legato), c.valori };
        m.Apri(conn, chiave, l);
        m.Conta();
    }

    static QString Riga(const ModelloLista &m, int r)
    {
        return QStringLiteral("%1/%2").arg(m.Valore(r, 0).toInt()).arg(m.Valore(r, 1).toInt());
    }
};

TEST_P(PagineListaChiavi, OgniOrdineMostraLeStesseRigheAvantiIndietroEASalti)
{
    for (const CasoPagine &c : Casi) {
        SCOPED_TRACE(c.nome);
        const QStringList attese = Attese(c);
        const int n = static_cast<int>(attese.size());
        {
            ModelloLista m;
            Apri(m, c);
            ASSERT_EQ(m.rowCount(), n);
            for (int r = 0; r < n; ++r)
                ASSERT_EQ(Riga(m, r), attese[r]) << "avanti, riga " << r;
            EXPECT_LE(m.PagineInMemoria(), 2);
        }
        {
            // The end first (Ctrl+End), then back page by page.
            ModelloLista m;
            Apri(m, c);
            for (int r = n - 1; r >= 0; --r)
                ASSERT_EQ(Riga(m, r), attese[r]) << "indietro, riga " << r;
        }
        {
            // Jumps, then the rows around them in both directions.
            ModelloLista m;
            Apri(m, c);
            for (int r : { n / 2, n - 1, 1, n / 2 - 5, n / 2 + 6, n - 9, 9, n / 3, n / 3 - 1, n / 3 + 4 })
                ASSERT_EQ(Riga(m, r), attese[r]) << "salto, riga " << r;
        }
    }
}

TEST_P(PagineListaChiavi, UnaRigaSparitaFraUnaPaginaELaSeguenteNonFermaLaLista)
{
    const CasoPagine &c = Casi[0];
    ModelloLista m;
    Apri(m, c);
    const QStringList attese = Attese(c);
    // The last row of the third page (one with a date) goes: the fourth page is read all the same,
    // from where the list goes on.
    ASSERT_EQ(Riga(m, 11), attese[11]);
    const QStringList k = attese[11].split(u'/');
    esegui(QStringLiteral("DELETE FROM MovPnTes WHERE Anno = %1 AND NumReg = %2").arg(k[0], k[1]));
    EXPECT_TRUE(attese.mid(12, 2).contains(Riga(m, 12))) << Riga(m, 12).toStdString();
    EXPECT_TRUE(attese.mid(15, 2).contains(Riga(m, 15))) << Riga(m, 15).toStdString();
}

// What a print reads: a copy taken from the list reads every row of its own statement and bound
// values page by page, never holding more than the pages kept, while the list it came from is
// opened again on another search.
TEST_P(PagineListaChiavi, LaCopiaDellaStampaLeggeLeSueRighePerPagine)
{
    const CasoPagine &prima = Casi[std::size(Casi) - 1]; // bound values
    const CasoPagine &dopo = Casi[0];
    ModelloLista m;
    Apri(m, prima);
    const std::unique_ptr<ModelloLista> copia = m.Copia();
    Apri(m, dopo);
    const QStringList attese = Attese(prima);
    ASSERT_GT(attese.size(), 8);
    ASSERT_EQ(copia->rowCount(), attese.size());
    for (int giro = 0; giro < 2; ++giro)
        for (int r = 0; r < copia->rowCount(); ++r) {
            ASSERT_EQ(Riga(*copia, r), attese[r]) << "riga " << r;
            ASSERT_LE(copia->PagineInMemoria(), 2);
        }
    EXPECT_EQ(Riga(m, 0), Attese(dopo)[0]);
}

// The list window driven by the keys that move by pages: each key shows the row it reaches.
TEST_P(PagineListaChiavi, CtrlFinePaginaGiuEPaginaSuSullaGriglia)
{
    MessaggiScriptati msg;
    struct Finestra : public QWidget, public FinestraLista
    {
        ComposizioneLista PrepSql(const QString &dove) override
        {
            return ComposizioneLista { QStringLiteral("MovPnTes.Anno, MovPnTes.NumReg, MovPnTes.Causale"),
                QStringLiteral("MovPnTes"), dove, QString::fromLatin1(Casi[0].ordine), {}, {} };
        }
        bool VerSelez() override { return true; }
        QString PersListaVarie(int16_t, const CampoFiltro &, const QVariantList &) override { return {}; }
        void PersColonne() override { }
        void ChiudiFrm() override { }
        void MenuFrm() override { }
        void TornaChiamante() override { }
    } finestra;
    ListaSuGriglia suGriglia(msg, finestra, conn, chiave);
    ComandiLista &lista = suGriglia.lista;
    QTableView &griglia = suGriglia.griglia;
    lista.Modello().ImpostaPagina(4, 2);
    griglia.resize(400, 200);
    griglia.show();
    lista.EseguiTasto(QStringLiteral("Ricerca"));
    ASSERT_TRUE(AttendiFinche([&] { return lista.Modello().Contato(); }));
    const QStringList attese = Attese(Casi[0]);
    const int n = static_cast<int>(attese.size());
    auto corrente = [&] {
        const int r = griglia.currentIndex().row();
        return QStringLiteral("%1/%2")
            .arg(lista.Modello().Valore(r, 0).toInt())
            .arg(lista.Modello().Valore(r, 1).toInt());
    };
    griglia.setFocus();
    Premi(Qt::Key_End, Qt::ControlModifier, std::nullopt, &griglia);
    EXPECT_EQ(griglia.currentIndex().row(), n - 1);
    EXPECT_EQ(corrente(), attese.last());
    Premi(Qt::Key_PageUp, Qt::NoModifier, std::nullopt, &griglia);
    const int su = griglia.currentIndex().row();
    ASSERT_LT(su, n - 1);
    EXPECT_EQ(corrente(), attese[su]);
    Premi(Qt::Key_PageUp, Qt::NoModifier, std::nullopt, &griglia);
    const int su2 = griglia.currentIndex().row();
    ASSERT_LT(su2, su);
    EXPECT_EQ(corrente(), attese[su2]);
    Premi(Qt::Key_Home, Qt::ControlModifier, std::nullopt, &griglia);
    EXPECT_EQ(corrente(), attese.first());
    Premi(Qt::Key_PageDown, Qt::NoModifier, std::nullopt, &griglia);
    const int giu = griglia.currentIndex().row();
    ASSERT_GT(giu, 0);
    EXPECT_EQ(corrente(), attese[giu]);
    // Every row the view has painted on the way is the row of its place.
    for (int r = 0; r < n; ++r)
        ASSERT_EQ(QStringLiteral("%1/%2")
                      .arg(griglia.model()->index(r, 0).data().toInt())
                      .arg(griglia.model()->index(r, 1).data().toInt()),
            attese[r])
            << r;
}

// A range of years in date order is read on the index of that order, not sorted at every page.
TEST_P(PagineListaChiavi, UnIntervalloDiAnniSiLeggeSullIndiceDellOrdine)
{
    MessaggiScriptati msg;
    ComandiLista lista(msg);
    lista.ImpostaTabella(QStringLiteral("MovPnTes"));
    lista.ImpostaDatabase(conn, chiave);
    QLineEdit da, a;
    lista.DefinisciColonna(QStringLiteral("Anno"), &da, QStringLiteral(">="), 3);
    lista.DefinisciColonna(QStringLiteral("Anno"), &a, QStringLiteral("<="), 3, true);
    da.setText(QStringLiteral("2024"));
    a.setText(QStringLiteral("2026"));
    const QString nulli = conn.dialetto(chiave).OrdineNulli(true);
    const QString sql
        = QStringLiteral("SELECT MovPnTes.Anno FROM MovPnTes WHERE %1 ORDER BY MovPnTes.DataReg DESC%2, "
                         "MovPnTes.NumReg DESC, MovPnTes.Anno DESC LIMIT 4")
              .arg(lista.CondizioneFiltri(), nulli);
    QString piano;
    conn.IniziaTrans(chiave);
    if (suServer())
        conn.EseguiSql(chiave, QStringLiteral("SET LOCAL enable_sort = off"));
    {
        QSqlQuery q = conn.Interroga(
            chiave, (suServer() ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + sql);
        while (q.next())
            piano += q.value(suServer() ? 0 : 3).toString() + u'\n';
    }
    conn.AnnullaTrans(chiave);
    EXPECT_FALSE(piano.contains(QStringLiteral("TEMP B-TREE")) || piano.contains(QStringLiteral("Sort")))
        << piano.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Motori, PagineListaChiavi, PN_MOTORI_DB);

} // namespace
