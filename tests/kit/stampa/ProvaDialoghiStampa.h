#pragma once

// The print dialogs over a scripted printer back-end: a list component that prints a test list
// through the real print object and records every print it was asked for.

#include "kit/stampa/FrmComlinStampa.h"
#include "kit/stampa/FrmSceltaStam.h"
#include "kit/stampa/OpzStampa.h"
#include "kit/stampa/RoutineStampanti.h"
#include "kit/stampa/StampaLista.h"
#include "kit/stampa/frmStampaInCorso.h"
#include "platform/util/ErroreVb.h"
#include "kit/stampa/ListaProvaStampa.h"
#include "kit/stampa/StampantiScriptate.h"
#include "support/MenuHostMemoria.h"
#include "support/MessaggiScriptati.h"

#include <QFile>
#include <QFont>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace pn::test {

class ComponenteStampaProva : public ComponenteStampa
{
public:
    ComponenteStampaProva(SinkMessaggi &messaggi, int righe)
        : sta(messaggi)
        , lista(righe)
    { }

    struct Stampa
    {
        QFont font;
        int16_t orientamento = 0;
        QString colonne;
        std::optional<EsitoStampa> esito;
        QString errore;
    };

    StampaLista &ogSta() override { return sta; }
    bool AvviaStampa(QFont &font, int16_t piOrient, const QString &psColonne) override
    {
        Stampa s { font, piOrient, psColonne, std::nullopt, {} };
        try {
            s.esito = sta.Stampa(lista, { 3 }, font, piOrient, psColonne);
        } catch (const ErroreVb &e) {
            s.errore = e.descrizione;
        }
        stampe.push_back(s);
        return s.esito.has_value();
    }

    StampaLista sta;
    ListaStampaProva lista;
    std::vector<Stampa> stampe;
};

// A machine without printers (the back-end's lists empty) unless the test adds some; the host
// answers the PDF and e-mail settings it is given.
class DialoghiStampaProva : public ::testing::Test
{
protected:
    explicit DialoghiStampaProva(int righe = 10)
        : componente(msg, righe)
    { }

    void SetUp() override
    {
        dialogo.ofrmStampaInCorso = &avanzamento;
        dialogo.ogComlin = &componente;
        dialogo.Carica();
        dialogo.show();
    }
    void TearDown() override { giStaAtt = 0; }

    QString Percorso(const char *nome) const { return cartella.filePath(QString::fromUtf8(nome)); }
    // The options send the print to the PDF printer, as the PDF page of the print-choice
    // dialog sets them.
    void SuPdf(OpzStampa &opz, const QString &percorso)
    {
        opz.NomeStampanteLet(QStringLiteral("PDFCreator"));
        opz.ScriviValore(QStringLiteral("PdfNomeFile"), tipovalore::Testo, percorso);
    }
    // The list component hands itself to the dialog again, as the list's "Stampa" does.
    void Riarma() { dialogo.ogComlin = &componente; }

    QTemporaryDir cartella;
    StampantiScriptate backend;
    StatoStampanti stato;
    MessaggiScriptati msg;
    MenuHostMemoria host;
    // The subjects and texts of the e-mails in the common database, when a test gives them.
    std::function<bool(int16_t, QString &, QString &)> testiEmail;
    AmbienteStampanti amb { backend, stato, msg, cartella.filePath(QStringLiteral("terminale.ini")), {},
        &host, 1, [this](int16_t slot, QString &oggetto, QString &testo) {
            return testiEmail && testiEmail(slot, oggetto, testo);
        } };
    ComponenteStampaProva componente;
    frmStampaInCorso avanzamento { msg };
    FrmComlinStampa dialogo { amb };
};

} // namespace pn::test
