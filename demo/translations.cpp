#include "translations.h"

namespace demo {

// Every Italian line is longer than its English one, so the script block
// grows and every pointer behind a changed line has to move.
const Translation kTranslations[] = {
    {"Welcome to Harrowmere, traveller.", "Benvenuto a Harrowmere, viandante: la città è piccola, ma ospitale."},
    {"The old bridge to the north fell into the river.",
     "Il vecchio ponte verso nord è crollato nel fiume, e da allora siamo isolati."},
    {"Will you help us build it again?", "Ci aiuterai a ricostruirlo? Ti pagheremo più che volentieri."},
    {"Yes, gladly.", "Sì, con piacere."},
    {"Not today.", "Non oggi, però tornerò."},
    {"Thank you! Speak to Marta at the mill.", "Grazie di cuore! Parla con Marta, lì al mulino: sa già cosa fare."},
    {"You received a coil of rope.", "Hai ricevuto un rotolo di corda robusta."},
    {"I understand. The road is long.", "Capisco. La strada è lunga e faticosa."},
    {"Come back if you change your mind.", "Torna pure, se cambierai idea: qui ci sarà sempre posto per te."},
    {"Marta: So the mayor sent you.", "Marta: Dunque è il sindaco che ti manda."},
    {"Bring me three planks of oak.", "Portami tre assi di quercia, perché ne ho proprio bisogno."},
    {"The forest lies past the well.", "La foresta si trova oltre il pozzo, a nord della città."},
    {"A sign by the well:", "Un cartello accanto al pozzo dice:"},
    {"Drink, rest, and go in peace.", "Bevi, riposa e va' in pace: qui nessuno ti farà del male."},
};
const size_t kTranslationCount = sizeof kTranslations / sizeof kTranslations[0];

}  // namespace demo
