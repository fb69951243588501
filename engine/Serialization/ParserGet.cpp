#include "Serialization/ParserGet.h"

#include "Containers/ReportError.h"
#include "Meta/MetaData.h"
#include "Meta/Special/MetaSpecialStringize.h"
#include "Meta/Variants/RefVariant.h"
#include "Serialization/QuickInput.h"
#include "Shared/Parser.h"

namespace Orlavane {

void ParserGet(Parser& parser, const RefVariant& target)
{
    ParserGet(parser, parser.Cur(), parser.Last(), target);
}

void ParserGet(Parser& parser, const char* first, const char* last, const RefVariant& target)
{
    parser.SetRemaining(StringRange(first, last));
    if (first > last) {
        ReportError("Parser", 82, "Already at the end, cannot get!");
        return;
    }
    MetaData* type = target.GetType();
    if (MetaSpecialStringize* text = type->FindComponent<MetaSpecialStringize>()) {
        StringRange cursor(first, last);
        text->FromString(target.GetData(), cursor);
        // Text forms take from the front only: the end stays where it was.
        parser.SetRemaining(StringRange(cursor.first, last));
        return;
    }
    // A value without a text form is read in the one-line form, from this same parser.
    QuickInput input(parser);
    type->Serialize(input, target.GetData(), StringRange());
}

}
