// A save or a delete whose unit of work committed, then whose refresh met a lost server link (the
// window's totals, the grid): the operator reads that the line is saved and that only the window
// could not be refreshed, no line stays current to be saved a second time, and the grid is read
// again at the next command once the server answers.

#include "BancoLinee.h"

#include "platform/db/ErroriDb.h"
#include "platform/util/ErroreVb.h"
#include "support/CollegamentoPerso.h"
#include "support/ScelteColMouse.h"

#include <functional>
#include <utility>

namespace pn::test {

namespace {

bool DiceNonSalvata(const QStringList &testi)
{
    return testi.join(u'|').contains(QStringLiteral("non è stata salvata"));
}

// Where the refresh after the commit breaks: in the window's callback after the save, or in the
// first line shown after it.
struct CasoRinfresco
{
    const char *nome;
    OpLinee dove;
};

const CasoRinfresco CasiRinfresco[] = {
    { "DopoIlSalvataggio", OpLinee::SalvaRiga },
    { "AllaRigaMostrata", OpLinee::LineaMostrata },
};

} // namespace

class RinfrescoDopoConferma : public ProvaLinee
{
protected:
    // The component built afresh on the table as the fixture fills it, its refresh failing at
    // `op` while `perso` holds.
    void ricomincia(OpLinee op)
    {
        pagina.reset();
        finestra = std::make_unique<LineeRegistrate>();
        griglia = new QTableView(finestra.get());
        contatore = new QLabel(finestra.get());
        numero = new QLineEdit(finestra.get());
        testo = new QLineEdit(finestra.get());
        pagina = std::make_unique<PaginaLinee>(messaggi);
        esegui(QStringLiteral("DELETE FROM FatTest WHERE Anno = 2026 AND NumRif > 3"));
        esegui(QStringLiteral("UPDATE FatTest SET FattAccomp = 'B' WHERE Anno = 2026 AND NumRif = 2"));
        perso = false;
        collega();
        finestra->suDop[op] = [this](QVariant &, QVariantList &) -> QVariant {
            if (perso)
                throw CollegamentoPerso();
            return 0;
        };
        inizio = messaggi.Testi().size();
    }
    QStringList detti() const { return messaggi.Testi().mid(inizio); }

    bool perso = false;
    qsizetype inizio = 0;
};

TEST_P(RinfrescoDopoConferma, UnaRigaNuovaSalvataNonSiDiceNonSalvataENonSiSalvaDueVolte)
{
    for (const CasoRinfresco &caso : CasiRinfresco) {
        SCOPED_TRACE(caso.nome);
        ricomincia(caso.dove);
        pagina->EseguiTasto(QStringLiteral("Nuovo"));
        testo->setText(QStringLiteral("Quarta"));
        perso = true;
        EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("Salva")), QString());
        ASSERT_EQ(detti().size(), 1) << detti().join(u'|').toStdString();
        EXPECT_TRUE(detti()[0].startsWith(
            QStringLiteral("La riga è stata salvata, ma la finestra non si è potuta aggiornare")))
            << detti()[0].toStdString();
        EXPECT_FALSE(DiceNonSalvata(detti()));
        EXPECT_EQ(testoRiga(4), QStringLiteral("Quarta"));
        // Nothing is left to save again: a second "Salva" writes nothing.
        EXPECT_EQ(pagina->StatoLinPag(), 0);
        EXPECT_EQ(pagina->TestoInSospeso(), QString());
        EXPECT_TRUE(pagina->PuoChiudere());

        // The server back, the next command reads the grid again and shows the line saved.
        perso = false;
        EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("Salva")), QString());
        EXPECT_EQ(pagina->Modello().rowCount(), 4);
        EXPECT_EQ(pagina->StatoLinPag(), 1);
        EXPECT_EQ(testo->text(), QStringLiteral("Quarta"));
        EXPECT_EQ(righe2026(), 4);
        EXPECT_EQ(detti().size(), 1) << detti().join(u'|').toStdString();
    }
}

// While the server is still away the grid cannot be read: each command says so and waits, in
// words that never call the saved line unsaved.
TEST_P(RinfrescoDopoConferma, FinoAlRitornoDelServerIComandiAspettanoLaGriglia)
{
    for (const CasoRinfresco &caso : CasiRinfresco) {
        SCOPED_TRACE(caso.nome);
        ricomincia(caso.dove);
        pagina->EseguiTasto(QStringLiteral("Successiva"));
        testo->setText(QStringLiteral("Cambiata"));
        perso = true;
        EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("Salva")), QString());
        EXPECT_EQ(testoRiga(2), QStringLiteral("Cambiata"));
        // The grid read again meets the lost link in the window's refresh.
        finestra->suDop[OpLinee::LineaMostrata] = [this](QVariant &, QVariantList &) -> QVariant {
            if (perso)
                throw CollegamentoPerso();
            return 0;
        };
        const QString risposta = pagina->EseguiTasto(QStringLiteral("Nuovo"));
        EXPECT_TRUE(risposta.startsWith(QStringLiteral("Le righe non si sono potute leggere")))
            << risposta.toStdString();
        EXPECT_NE(pagina->StatoLinPag(), 2);
        EXPECT_FALSE(DiceNonSalvata(detti())) << detti().join(u'|').toStdString();

        perso = false;
        EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("Nuovo")), QString());
        EXPECT_EQ(pagina->StatoLinPag(), 2);
        testo->setText(QStringLiteral("Quarta"));
        EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("Salva")), QString());
        EXPECT_EQ(righe2026(), 4);
        EXPECT_EQ(testoRiga(2), QStringLiteral("Cambiata"));
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, RinfrescoDopoConferma, PN_MOTORI_DB);

class CancellazioneDopoConferma : public ProvaLinee
{
};

// A delete committed whose refresh met the lost link: told deleted, the grid read again next.
TEST_P(CancellazioneDopoConferma, UnaRigaCancellataSiDiceCancellata)
{
    collega();
    bool perso = true;
    finestra->suDop[OpLinee::Cancella] = [&](QVariant &, QVariantList &) -> QVariant {
        if (perso)
            throw CollegamentoPerso();
        return 0;
    };
    EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("Cancella")), QString());
    EXPECT_EQ(righe2026(), 2);
    ASSERT_EQ(messaggi.Testi().size(), 1);
    EXPECT_TRUE(messaggi.Testi()[0].startsWith(QStringLiteral("La riga è stata cancellata, ma")))
        << messaggi.Testi()[0].toStdString();
    EXPECT_EQ(pagina->StatoLinPag(), 0);
    perso = false;
    EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("Inizio")), QString());
    EXPECT_EQ(pagina->Modello().rowCount(), 2);
    EXPECT_EQ(pagina->StatoLinPag(), 1);
    EXPECT_EQ(testo->text(), QStringLiteral("B"));
}

// Regression: after a delete whose refresh failed the grid still showed the old rows while the
// lines behind them were renumbered. A line chosen and another shown there, a delete then read the
// grid again, kept the line shown by its old number (now another line's), chose it alone and
// deleted it: a line neither chosen nor shown. Now the grid is read again before anything is
// deleted, the line shown kept by what it is, and the delete refused so that the operator chooses
// again among the lines as they now are.
TEST_P(CancellazioneDopoConferma, DopoUnRinfrescoFallitoSiScegliePrimaDiCancellare)
{
    pagina->ImpostaIdentita(QStringLiteral("FattAccomp"));
    collega();
    finestra->resize(600, 400);
    griglia->resize(580, 300);
    finestra->show();
    bool perso = false;
    finestra->suDop[OpLinee::Cancella] = [&](QVariant &, QVariantList &) -> QVariant {
        if (!perso)
            return 0;
        esegui(QStringLiteral("UPDATE FatTest SET NumRif = NumRif - 1 WHERE Anno = 2026 AND NumRif > 1"));
        throw CollegamentoPerso();
    };
    // The editors ask first (PrimaDiCancellare); the component's own key refuses the same way.
    const std::pair<const char *, std::function<QString()>> chiede[] = {
        { "domandaDellEditore", [&] { return pagina->PrimaDiCancellare(); } },
        { "tastoDelComponente", [&] { return pagina->EseguiTasto(QStringLiteral("Cancella")); } },
    };
    for (const auto &[nome, cancella] : chiede) {
        SCOPED_TRACE(nome);
        esegui(QStringLiteral("DELETE FROM FatTest WHERE Anno = 2026"));
        for (const char *r : { "1, 'A'", "2, 'B'", "3, 'C'", "4, 'D'", "5, 'E'" })
            esegui(QStringLiteral("INSERT INTO FatTest (Anno, NumRif, FattAccomp) VALUES (2026, %1)")
                       .arg(QLatin1String(r)));
        pagina->AggiornaLista();
        ASSERT_EQ(pagina->Modello().rowCount(), 5);
        CliccaRiga(*griglia, 0);
        // The first line deleted; the lines after it renumbered, and the refresh then lost its link.
        perso = true;
        EXPECT_EQ(pagina->EseguiTasto(QStringLiteral("Cancella")), QString());
        ASSERT_TRUE(pagina->RigheDaRileggere());
        perso = false;
        // On the old rows: "B" chosen with a click, "D" shown with Ctrl and a click, taken out again.
        CliccaRiga(*griglia, 1);
        CliccaRiga(*griglia, 3, Qt::ControlModifier);
        CliccaRiga(*griglia, 3, Qt::ControlModifier);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(testo->text(), QStringLiteral("D"));
        const qsizetype prima = messaggi.Testi().size();

        EXPECT_NE(cancella(), QString());
        ASSERT_GT(messaggi.Testi().size(), prima);
        EXPECT_TRUE(
            messaggi.Testi().at(prima).startsWith(QStringLiteral("Le righe sono state lette di nuovo")))
            << messaggi.Testi().join(u'|').toStdString();
        EXPECT_EQ(righe2026(), 4);
        EXPECT_EQ(testoRiga(3), QStringLiteral("D"));
        // The line shown is still "D", now line 3.
        EXPECT_EQ(testo->text(), QStringLiteral("D"));
        EXPECT_EQ(numero->text().trimmed(), QStringLiteral("3"));
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, CancellazioneDopoConferma, PN_MOTORI_DB);

} // namespace pn::test
