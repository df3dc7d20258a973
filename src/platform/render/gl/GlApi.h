/*
 * Keeps one list of GL functions and builds from it a struct with a typed pointer for each. The
 * list is a macro that takes another macro and applies it to every row: here it declares the
 * members, and in load() it looks each one up, so the two cannot drift apart. Code such as the 2D
 * painter holds a reference to a filled struct and makes its GL calls through the members. A
 * successful load() has to come before the first such call, because until then the pointers are
 * null.
 */
#pragma once
// The GL entry points the renderer uses, loaded at run time through the window's loader so one
// binary drives a desktop 3.3 core context and a GL ES 3.0 context alike. Only symbols common to
// both are listed.
#include <GL/glcorearb.h>

namespace tv::gl {

// Each row gives the pointer type and the function's name without its "gl" prefix. The name
// becomes both the member and, with "gl" put in front, the string given to the loader: the row for
// Enable yields a member Enable looked up as "glEnable". The spelling must therefore match GL's
// exactly. Every row is required, since one null result makes the whole load fail. A desktop-only
// call such as glPolygonMode would break start-up on GL ES wherever the loader returns null for
// it. Rows are looked up from top to bottom, and all but the last need the trailing backslash.
#define TV_GL_FUNCTIONS(X)                                                  \
    X(PFNGLGETSTRINGPROC, GetString)                                        \
    X(PFNGLGETERRORPROC, GetError)                                          \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                    \
    X(PFNGLENABLEPROC, Enable)                                              \
    X(PFNGLDISABLEPROC, Disable)                                            \
    X(PFNGLVIEWPORTPROC, Viewport)                                          \
    X(PFNGLSCISSORPROC, Scissor)                                            \
    X(PFNGLCLEARPROC, Clear)                                                \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                      \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                        \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                        \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                        \
    X(PFNGLCOLORMASKPROC, ColorMask)                                        \
    X(PFNGLCULLFACEPROC, CullFace)                                          \
    X(PFNGLFRONTFACEPROC, FrontFace)                                        \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                                \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                    \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                      \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                                      \
    X(PFNGLDRAWBUFFERSPROC, DrawBuffers)                                    \
    X(PFNGLFINISHPROC, Finish)                                              \
    X(PFNGLFLUSHPROC, Flush)                                                \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                      \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                      \
    X(PFNGLBUFFERDATAPROC, BufferData)                                      \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                \
    X(PFNGLBINDBUFFERBASEPROC, BindBufferBase)                              \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                            \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                      \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                            \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)            \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)          \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                    \
    X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                              \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                      \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                  \
    X(PFNGLCREATESHADERPROC, CreateShader)                                  \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                  \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                    \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                          \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                  \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                  \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                    \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                  \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                        \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                      \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                      \
    X(PFNGLGETUNIFORMBLOCKINDEXPROC, GetUniformBlockIndex)                  \
    X(PFNGLUNIFORMBLOCKBINDINGPROC, UniformBlockBinding)                    \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                        \
    X(PFNGLUNIFORM1IVPROC, Uniform1iv)                                      \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                        \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                        \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                        \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                        \
    X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                      \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                          \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                    \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                              \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                    \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                      \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                \
    X(PFNGLTEXPARAMETERFVPROC, TexParameterfv)                              \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                            \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                      \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                            \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                  \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)            \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)              \
    X(PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVPROC, GetFramebufferAttachmentParameteriv) \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                          \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                    \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                          \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                    \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample) \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)

// The pointers are ordinary members, so two instances can be loaded separately, and a copy carries
// whatever was loaded at that moment. After a failed load() the entry that was missing is null, so
// the table must not be used for drawing. load() does not touch `es`: whoever creates the context
// has to set it, and otherwise it stays false. The painter mixes it into the key of its sprite
// cache, so it should be set before sprites are prepared. The loader is a plain function pointer,
// which means a lambda that captures something cannot be passed.
struct Api {
// Turns a row into one member: X(PFNGLENABLEPROC, Enable) becomes `PFNGLENABLEPROC Enable =
// nullptr;`. The initializer gives an unloaded entry a definite null rather than an indeterminate
// value.
#define TV_GL_DECLARE(type, name) type name = nullptr;
    // Members come out in list order. The helper macro is dropped straight afterwards, so it does
    // not leak into files that include this header, while the list itself stays defined because
    // load() expands it again.
    TV_GL_FUNCTIONS(TV_GL_DECLARE)
#undef TV_GL_DECLARE
    bool es = false;

    using Loader = void* (*)(const char* name);
    // False when an entry point is missing; `missing` names the first one.
    bool load(Loader loader, const char** missing = nullptr);
};

}  // namespace tv::gl
