#include "Serialization/ParserGet.h"

#include "Meta/MetaData.h"
#include "Shared/Parser.h"
#include "Shared/RefVariant.h"
#include "Shared/ReportError.h"

namespace Orlavane {

void ParserGet(Parser& parser, const RefVariant& target)
{
    if (parser.AtEnd()) {
        ReportError("Parser", 82, "Already at the end, cannot get!");
        return;
    }
    StringRange cursor = parser.Remaining();
    target.GetType()->FromString(target.GetData(), cursor);
    parser.SetRemaining(cursor);
}

}
