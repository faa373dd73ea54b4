/* Orvex public section: the resource database, node links, the engine instance, the log and
 * the controller (included by Orvex.h). */
#ifndef ORVEX_SECTION_ENGINE_H
#define ORVEX_SECTION_ENGINE_H

ZT_EXTERN_C_BEGIN

#define ZT_DATABASE_LISTS 18         /* typed lists of a resource database */
#define ZT_DATABASE_GROWTH 32        /* entries arrays grow by this many pointers */
#define ZT_ENGINE_SCRATCH_BYTES 262144 /* size of an engine instance's scratch buffer */

/* One typed list of a resource database. */
typedef struct ztResourceListD {
  int count;       /* records in the list */
  void** entries;  /* record pointers, entries[0 .. count-1] without gaps */
} ztResourceListD;

/* A resource database: eighteen typed lists of every node and resource of an instance. */
struct ztDataBaseD {
  int total;                                  /* records in all lists together */
  ztResourceListD lists[ZT_DATABASE_LISTS];   /* list i by type code (ztResourceListIndex) */
};

/* Creation parameters of ztCreateNodeXt. */
struct ztCreateNodeParamsD {
  void* node;    /* out: the new node */
  int status;    /* out: result of adding it to the database */
  int reserved;  /* 0 */
};

/* An engine instance (type 100, no record header): what a host renders. */
struct ztEngineD {
  ztWorldD* world;            /* root of the scene graph */
  ztDataBaseD* database;      /* every node and resource of the instance */
  ztViewPortListD viewports;  /* ordered viewports that ztRender draws */
  void* scratch;              /* 262144-byte working buffer (the selection buffer of picking) */
};

/* One log entry: its text and its neighbours. */
struct ztLogEntryD {
  char* text;                 /* owned text */
  ztLogEntryD* next;          /* towards the head */
  ztLogEntryD* previous;      /* towards the tail */
};

/* The controller's log record: keeps the host's log settings. */
struct ztLogD {
  int count;                  /* number of entries */
  int limit;                  /* 1024; read by no operation of the library */
  ztLogEntryD* tail;          /* one end of the entry list */
  ztLogEntryD* head;          /* other end of the entry list */
  void* buffer;               /* 4096 zero bytes; read by no operation of the library */
  char* fileName;             /* owned; "./Orvex.txt" at creation */
  int mode;                   /* log mode set by the host */
  void* file;                 /* open log file (a FILE*), closed when the log is destroyed */
  int reserved;               /* 0 */
};

/* How the current shading mode applies a colour block. */
typedef void (*ztColorApplyD)(const ztColorBlockD* colors);

/* Global state of one rendering context, reached through one process-wide pointer. */
struct ztZentraControlerD {
  void* deviceContext;               /* the window's device context */
  int genericAccelerated;            /* 1 when the pixel format is generically accelerated */
  int contextWords[5];               /* pixel-format reserved byte, 0, saved display width, height, frequency */
  int windowWidth;                   /* client width at context creation */
  int windowHeight;                  /* client height at context creation */
  ztCardCapsD caps;                  /* card capabilities and extension flags */
  int lightSlotsFree;                /* OpenGL light slots still free in this frame */
  int reserved[33];                  /* zero */
  int blendedPass;                   /* 1 while the frame renderer draws its blended pass */
  ztColorApplyD colorApply;          /* the shading mode's colour-apply function */
  int shadingMode;                   /* 0, 10, 20, 30 or 40 */
  int vertexColor;                   /* 1 when vertex colours are tracked with GL_COLOR_MATERIAL */
  int lighting;                      /* 1 when the shading mode uses OpenGL lighting */
  ztMaterialD* currentMaterial;      /* material in force during traversal */
  ztEngineD* currentEngine;          /* the instance ztRender, ztCreateNode and picking use */
  ztLogD* log;                       /* the log record */
  ztVertexArrayProcsD vertexArrayProcs; /* vertex-array entry points */
  ztExtensionProcsD extensionProcs;  /* extension entry points */
  ztSwapProcsD swapProcs;            /* swap-hint and extension-string entry points */
};

/* Resource database operations. */

/* Adds a record to its type's list: 1, 100 when already in a database, 0 when growth failed, -100. */
ZT_API int ztAddResourceXt(ztDataBaseD* db, void* record, unsigned flags);
/* ztAddResourceXt with no flags. */
ZT_API int ztAddResource(ztDataBaseD* db, void* record);
/* Removes a record from its list and deletes it: 1, 201100 for a camera still in use, -80, -100. */
ZT_API int ztSubResourceXt(ztDataBaseD* db, void* record, unsigned flags);
/* ztSubResourceXt with no flags. */
ZT_API int ztSubResource(ztDataBaseD* db, void* record);
/* Removes a record together with what it depends on, depth first. */
ZT_API int ztSubResourceRecurse(ztDataBaseD* db, void* record, unsigned flags);
/* First material (200100) or model node (500) with this exact name, or null. */
ZT_API void* ztFindResource(ztDataBaseD* db, int type, const char* name);
/* Index of the database list of a type code, or -1 when the type has none. */
ZT_API int ztResourceListIndex(int type);
/* Creates one record and adds it to the current engine instance's database. */
ZT_API void* ztCreateNodeXt(int type, ztCreateNodeParamsD* p);
/* ztCreateNodeXt with a local parameter record; the node or null. */
ZT_API void* ztCreateNode(int type);

/* Node links. */

/* Links child under parent by the rule of their type pair: 1, or -100. */
ZT_API int ztLinkNodesXt(void* parent, void* child, unsigned flags);
/* ztLinkNodesXt with no flags. */
ZT_API int ztLinkNodes(void* parent, void* child);
/* Unlinks a camera from a world or an object from a scene: 1, or -100 for any other pair. */
ZT_API int ztUnLinkNodesXt(void* parent, void* child, unsigned flags);
/* ztUnLinkNodesXt with no flags. */
ZT_API int ztUnLinkNodes(void* parent, void* child);

ZT_EXTERN_C_END

#endif
