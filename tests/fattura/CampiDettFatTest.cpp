// The fields of the invoice editor's current line: the tax recomputed on leaving a changed taxable
// amount, F6 leaving it as typed, an unchanged field only formatted again, the checks of the
// account and of a number, the row counter that never keeps the focus.

#include "BancoFattura.h"

#include "kit/ui/CodiciTasti.h"
#include "kit/ui/MarcaErrore.h"
#include "support/Attesa.h"
#include "support/DigitaEditore.h"

#include <QApplication>
#include <QCoreApplication>

namespace pn::test {

class CampiDettFat : public ProvaDettFat
{
protected:
    void SetUp() override
    {
        ProvaDettFat::SetUp();
        fattura();
        apri();
    }
    void entra(int indice) { f->txt_GotFocus(indice); }
    void esci(int indice) { f->txt_LostFocus(indice); }
    void digita(int indice, const char *testo)
    {
        entra(indice);
        f->txt(indice)->setText(QString::fromUtf8(testo));
        esci(indice);
    }
    void premi(int indice, int16_t tasto)
    {
        int16_t codice = tasto, maiuscole = 0;
        f->txt_KeyUp(indice, codice, maiuscole);
    }
    double imposta() { return ggUtil().CDoppio(f->txt(50)->text(), true); }
    QString barra() { return f->staMessaggi->currentMessage(); }
};

// The first line: 1,000.00 at 22%, tax 220.00.
struct CasoImponibile
{
    const char *nome;
    bool f6Prima; // F6 released in the field before the text changes
    const char *testo; // nullptr: left unchanged
    double imposta;
    bool errore;
};

TEST_P(CampiDettFat, UscitaDallImponibile)
{
    const CasoImponibile casi[] = {
        { "cambiatoRicalcola", false, "2000", 440, false },
        { "cambiatoConF6TieneLImposta", true, "2000", 999, false },
        { "invariatoSoloFormato", false, nullptr, 999, false },
        { "invariatoConF6SoloFormato", true, nullptr, 999, false },
        { "lettereInErrore", false, "mille", 999, true },
    };
    for (const CasoImponibile &c : casi) {
        SCOPED_TRACE(c.nome);
        f->LinPag().EseguiTasto(QStringLiteral("Annulla"));
        f->txt(50)->setText(QStringLiteral("999"));
        entra(40);
        EXPECT_EQ(barra(), QStringLiteral("F6=esce senza ricalcolare Iva"));
        if (c.f6Prima)
            premi(40, tasti::F2 + 4);
        if (c.testo)
            f->txt(40)->setText(QString::fromUtf8(c.testo));
        esci(40);
        EXPECT_DOUBLE_EQ(imposta(), c.imposta);
        EXPECT_EQ(InErrore(f->txt(40)), c.errore);
        EXPECT_EQ(barra(), c.errore ? QStringLiteral("Campo numerico: valore non valido") : QString());
        EXPECT_EQ(f->miNoRicalcIva, 0) << "F6 holds for one leaving of the field only";
        if (c.testo && !c.errore) {
            EXPECT_EQ(f->txt(90)->text(), f->txt(40)->text()) << "the management currency follows";
            EXPECT_DOUBLE_EQ(ggUtil().CDoppio(f->txt(90)->text(), true), 2000);
        }
        if (!c.testo) {
            EXPECT_DOUBLE_EQ(ggUtil().CDoppio(f->txt(40)->text(), true), 1000);
        }
    }
}

// Regression: F6 on an unchanged taxable amount made a later change keep a stale tax.
TEST_P(CampiDettFat, F6SuImponibileInvariatoNonBloccaIlRicalcoloSuccessivo)
{
    entra(40);
    premi(40, tasti::F2 + 4);
    esci(40);
    digita(40, "3000");
    EXPECT_DOUBLE_EQ(imposta(), 660);
}

TEST_P(CampiDettFat, ImpostaCambiataRicalcolaLaParteNonDetraibile)
{
    entra(50);
    EXPECT_EQ(barra(), QStringLiteral("F2=ricalcola imposta"));
    f->txt(50)->setText(QStringLiteral("300"));
    esci(50);
    EXPECT_DOUBLE_EQ(ggUtil().CDoppio(f->lab(80)->text(), true), 150) << "half of the tax is not deductible";
    EXPECT_DOUBLE_EQ(ggUtil().CDoppio(f->txt(100)->text(), true), 300);
    premi(50, tasti::F2);
    EXPECT_DOUBLE_EQ(imposta(), 220) << "F2 computes the tax again from the taxable amount";
}

TEST_P(CampiDettFat, CodiceIvaCambiatoRicalcolaLImposta)
{
    esegui(QStringLiteral("UPDATE TabIva SET DescrizioneBreve = 'Iva 10%' WHERE Iva = '10'"));
    digita(30, "10");
    EXPECT_DOUBLE_EQ(imposta(), 100);
    EXPECT_EQ(f->lab(30)->text(), QStringLiteral("Iva 10%"));
}

TEST_P(CampiDettFat, ContoConIlTrattino)
{
    entra(20);
    EXPECT_EQ(f->txt(20)->text(), QStringLiteral("0801001")) << "the plain code for editing";
    f->txt(20)->setText(QStringLiteral("07-01-001"));
    esci(20);
    EXPECT_TRUE(InErrore(f->txt(20)));
    EXPECT_EQ(barra(), QStringLiteral("Non usare - nel campo conto"));
    digita(20, "0701001");
    EXPECT_FALSE(InErrore(f->txt(20)));
    EXPECT_EQ(f->txt(20)->text(), QStringLiteral("07-01-001"));
    EXPECT_EQ(f->lab(20)->text(), QStringLiteral("Spese varie"));
}

TEST_P(CampiDettFat, InChiusuraLUscitaNonFaNulla)
{
    entra(40);
    f->txt(40)->setText(QStringLiteral("2000"));
    f->mbInChiusura = true;
    esci(40);
    f->mbInChiusura = false;
    EXPECT_DOUBLE_EQ(imposta(), 220);
}

TEST_P(CampiDettFat, IlContatoreDelleRigheNonTieneIlFuoco)
{
    f->show();
    f->activateWindow();
    ASSERT_TRUE(AttendiAzioniDifferite(*f));
    f->txtRiga->setFocus();
    EXPECT_TRUE(AttendiFinche([this] { return f->focusWidget() != f->txtRiga; }));
}

INSTANTIATE_TEST_SUITE_P(Motori, CampiDettFat, PN_MOTORI_DB);

} // namespace pn::test

namespace pn::test {

class BeneUsatoDettFat : public ProvaDettFat
{
};

// Under the margin scheme the used-goods code is decoded when a line is shown and when it is left
// changed; outside it a line has no such code to decode.
TEST_P(BeneUsatoDettFat, DecodificaDelBeneUsato)
{
    esegui(QStringLiteral("INSERT INTO BeniUsati (BeneUsato, Descrizione) VALUES ('AUTO', 'Automobile')"));
    esegui(QStringLiteral("INSERT INTO BeniUsati (BeneUsato, Descrizione) VALUES ('MOTO', 'Motociclo')"));
    fattura();
    esegui(QStringLiteral("UPDATE MovPnDettApp SET BeneUsato = 'AUTO' WHERE RigReg = 2"));
    apri([](MembriDettFat &m) { m.osRegimeMargine = QStringLiteral("S"); });
    EXPECT_EQ(f->lab(112)->text(), QStringLiteral("Automobile"));
    EXPECT_EQ(f->LinPag().TestoInSospeso(), QString()) << "the decodes of a line shown change nothing";
    f->txt_GotFocus(112);
    f->txt(112)->setText(QStringLiteral("MOTO"));
    f->txt_LostFocus(112);
    EXPECT_EQ(f->lab(112)->text(), QStringLiteral("Motociclo"));
    ASSERT_EQ(f->Comando(QStringLiteral("Nuovo")), QString());
    EXPECT_EQ(f->lab(112)->text(), QString()) << "a new line starts without a description";
}

INSTANTIATE_TEST_SUITE_P(Motori, BeneUsatoDettFat, PN_MOTORI_DB);

} // namespace pn::test

namespace pn::test {

// The tax fields of a line tell blank from 0: a line without a VAT code has no tax at all, shown
// and stored as nothing; a code of kind "0" or "1" shows its tax.
class ImposteSenzaCodiceDettFat : public DigitaEditore<ProvaDettFat>
{
protected:
    QStringList imposte() const
    {
        return { f->txt(50)->text(), f->lab(80)->text(), f->txt(100)->text(), f->lab(110)->text() };
    }
    void nuovaRiga()
    {
        Premi(Qt::Key_N, Qt::AltModifier);
        QApplication::processEvents();
        digita(20, QStringLiteral("0801001"));
    }
    void svuota(int campo)
    {
        f->txt(campo)->setFocus();
        QApplication::processEvents();
        f->txt(campo)->selectAll();
        Premi(Qt::Key_Delete);
        tab();
    }
    // The tax columns of the line written last, Null as "NULL".
    QStringList scritte()
    {
        QStringList r;
        for (const char *c : { "ImpostaMon", "ImpostaIndetrMon", "Imposta", "ImpostaIndetr" }) {
            const QVariant v = valore(QStringLiteral("SELECT %1 FROM MovPnDettApp WHERE RigReg = "
                                                     "(SELECT MAX(RigReg) FROM MovPnDettApp)")
                                          .arg(QLatin1String(c)));
            r << (v.isNull() ? QStringLiteral("NULL") : QString::number(v.toDouble()));
        }
        return r;
    }
};

TEST_P(ImposteSenzaCodiceDettFat, RigaSenzaCodiceIvaSenzaImposta)
{
    mostra();
    const QStringList vuote { QString(), QString(), QString(), QString() };
    nuovaRiga();
    EXPECT_EQ(imposte(), vuote) << "a new line without a code";
    digita(40, QStringLiteral("100"));
    EXPECT_EQ(imposte(), vuote) << "its taxable amount typed";
    salva();
    ASSERT_EQ(righeScritte(), 1) << f->staMessaggi->currentMessage().toStdString();
    EXPECT_EQ(scritte(), QStringList(4, QStringLiteral("NULL")));
}

TEST_P(ImposteSenzaCodiceDettFat, CodiceToltoSvuotaLImposta)
{
    mostra();
    nuovaRiga();
    // The code on a line still at 0: the tax reads 0, and goes with the code.
    digita(30, QStringLiteral("10"));
    EXPECT_EQ(f->txt(50)->text(), QStringLiteral("0,00"));
    svuota(30);
    EXPECT_EQ(imposte(), QStringList(4, QString()));
    digita(30, QStringLiteral("10"));
    digita(40, QStringLiteral("100"));
    EXPECT_EQ(f->txt(50)->text(), QStringLiteral("10,00"));
    EXPECT_EQ(f->txt(100)->text(), QStringLiteral("10,00"));
    svuota(30);
    EXPECT_EQ(f->txt(30)->text(), QString());
    EXPECT_EQ(imposte(), QStringList(4, QString()));
    salva();
    ASSERT_EQ(righeScritte(), 1) << f->staMessaggi->currentMessage().toStdString();
    EXPECT_EQ(scritte(), QStringList(4, QStringLiteral("NULL")));
}

INSTANTIATE_TEST_SUITE_P(Motori, ImposteSenzaCodiceDettFat, PN_MOTORI_DB);

} // namespace pn::test
