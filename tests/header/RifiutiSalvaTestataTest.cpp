// What the books cannot hold is refused by the header's save, typed into the real fields of a new
// general entry: a code the decoder does not find (the field's red colour was only a hint and the
// save went on), a total that is not Italian or has more decimals than the currency. The refusal
// names the field, puts the focus on it and writes nothing.

#include "BancoTestata.h"
#include "kit/ui/MarcaErrore.h"
#include "kit/ui/PaginaComandi.h"
#include "platform/util/Utilita.h"
#include "platform/util/Valuta.h"
#include "support/GuidaTasti.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace pn::test {
namespace {

struct CasoTestata
{
    const char *nome;
    int campo;
    const char *digitato;
    const char *rifiuto;
};

class RifiutiTestata : public ::testing::TestWithParam<MotoreProva>
{
protected:
    void SetUp() override
    {
        if (GetParam() == MotoreProva::Postgres && TestoOdbcProva().isEmpty())
            GTEST_SKIP() << "PN_TEST_ODBC non impostata: metà su server saltata";
        banco = std::make_unique<BancoTestata>(GetParam());
    }
    int testate()
    {
        QSqlQuery q = banco->conn.Interroga(banco->chiave, QStringLiteral("SELECT COUNT(*) FROM MovPnTes"));
        return q.next() ? q.value(0).toInt() : -1;
    }
    // The operator's keys: into the field, its text typed over, Tab out of it.
    void digita(int campo, const QString &testo)
    {
        t->txt(campo)->setFocus();
        QApplication::processEvents();
        t->txt(campo)->selectAll();
        Digita(testo);
        Premi(Qt::Key_Tab);
        QApplication::processEvents();
    }
    // A new giro entry, its causal, description and currency typed in.
    void nuova()
    {
        t = &banco->Finestra();
        t->Carica();
        ASSERT_EQ(t->oiLoadOk, 1);
        t->impostazioni.mbTornaInIns = false;
        t->show();
        t->activateWindow();
        QApplication::processEvents();
        t->txt(20)->setText(QString::number(banco->anno));
        t->txt(10)->setText(QStringLiteral("0"));
        t->ButtonComando(QStringLiteral("Ricerca"));
        ASSERT_EQ(t->ogComPag->Modo(), ModoPagina::Inserimento);
        digita(40, QStringLiteral("GIR"));
        digita(140, QStringLiteral("Giroconto di prova"));
        digita(200, QStringLiteral("Euro"));
        // The rate of the company's currency, which the window does not let the operator type.
        t->txt(210)->setText(QStringLiteral("1"));
    }

    std::unique_ptr<BancoTestata> banco;
    frmPNTest *t = nullptr;
};

TEST_P(RifiutiTestata, CodiciEImportiRifiutatiAlSalvataggio)
{
    const std::vector<CasoTestata> casi {
        { "causaleInesistente", 40, "ZZZ", "Codice inesistente nel campo Causale: ZZZ" },
        { "centroDiCostoInesistente", 220, "ZZ", "Codice inesistente nel campo Centro di costo: ZZ" },
        { "monetaInesistente", 200, "ZZZ", "Codice inesistente nel campo Moneta: ZZZ" },
        { "totaleConSeparatoriInglesi", 240, "1,234.56",
            "Valore non valido nel campo Totale Dare/Avere: non è un importo" },
        { "totaleConPiuDecimaliDellaMoneta", 240, "12,345678",
            "Valore non valido nel campo Totale Dare/Avere: al massimo 2 decimali" },
        { "totaleInLettere", 240, "abc", "Valore non valido nel campo Totale Dare/Avere: non è un importo" },
    };
    const int prima = testate();
    for (const CasoTestata &c : casi) {
        SCOPED_TRACE(c.nome);
        nuova();
        digita(c.campo, QString::fromUtf8(c.digitato));
        t->txt(140)->setFocus();
        t->ButtonComando(QStringLiteral("Salva"));
        banco->LasciaScattare();
        ASSERT_FALSE(banco->messaggi.Messaggi().empty());
        EXPECT_EQ(banco->messaggi.Ultimo().testo(), QString::fromUtf8(c.rifiuto));
        EXPECT_EQ(QApplication::focusWidget(), t->txt(c.campo)) << "the focus goes to the field";
        EXPECT_EQ(t->ogComPag->Modo(), ModoPagina::Inserimento);
        EXPECT_EQ(t->txt(c.campo)->text(), QString::fromUtf8(c.digitato)) << "as typed";
        EXPECT_EQ(testate(), prima) << "nothing written";
        EXPECT_EQ(banco->Righe(QStringLiteral("LockGest")), 0);
    }
}

// A total typed with more decimals than the currency was shown rounded on leaving it, and saved so.
TEST_P(RifiutiTestata, IlTotaleNonVieneArrotondatoUscendoDalCampo)
{
    nuova();
    // The company currency's total format, as the start-up builds it.
    gContesto().monDitta.formImp3 = ggUtil().FormatoNumero(
        0, 2, QString(), true, QStringLiteral("#,###"), false, QString(), QStringLiteral("^"));
    digita(240, QStringLiteral("12,345678"));
    EXPECT_EQ(t->txt(240)->text(), QStringLiteral("12,345678"));
    EXPECT_TRUE(InErrore(t->txt(240)));
    digita(240, QStringLiteral("1234,5"));
    EXPECT_EQ(t->txt(240)->text(), QStringLiteral("1.234,50"));
    EXPECT_FALSE(InErrore(t->txt(240)));
}

INSTANTIATE_TEST_SUITE_P(
    Motori, RifiutiTestata, ::testing::Values(MotoreProva::Sqlite, MotoreProva::Postgres), NomeMotoreProva);

} // namespace
} // namespace pn::test
