/*
 * Registers the commands of the four schema designers by handing the call to each class in turn.
 */
#include "designers/schema/SchemaDesigners.h"

#include "designers/schema/Cluster.h"
#include "designers/schema/DbLink.h"
#include "designers/schema/Index.h"
#include "designers/schema/Synonym.h"

void registerSchemaDesignerCommands()
{
    TfmIndex::registerCommands();
    TfmSynonym::registerCommands();
    TfmDbLink::registerCommands();
    TfmCluster::registerCommands();
}
