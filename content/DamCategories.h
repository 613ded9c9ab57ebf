// Reading the service's category document: a root "nodes" whose "node" elements nest as the categories do. A path is
// the names of categories, from the top down, with slashes between them.
#pragma once

#include "platform/Dom.h"

class CDamAuthenticationInfo;

// Replaces what the session knows of the top-level categories, and of the groups that may see each.
void RecordRootCategories(IXMLDOMNode* nodes, CDamAuthenticationInfo& session);

// A new document in which the contents of all top-level categories stand under one named "Root". Siblings whose names
// differ at most in case are one category. Of the labels, only the attribute of this name is kept.
IXMLDOMDocumentPtr BuildLocalizedCategoryTree(IXMLDOMNode* nodes, const CString& labelKey);

// Both answer the empty text for a category that is not there.
CString CategoryIdToPath(IXMLDOMNode* nodes, const CString& id);
CString CategoryPathToId(IXMLDOMNode* nodes, const CString& path);

// Where under "All" the assets of a category are filed a second time; empty for a category that is under "All" itself.
CString GetMirrorCategoryPath(const CString& path);

// Takes those paths out of an asset that start with none of the session's top-level categories; and does that for the
// assets of a search's results.
void FilterAssetCategoryPaths(const CDamAuthenticationInfo& session, IXMLDOMNode* asset);
void FilterSearchCategoryPaths(const CDamAuthenticationInfo& session, IXMLDOMNode* nodes);
