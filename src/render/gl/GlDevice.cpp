/*
 * Draws the world into an offscreen framebuffer with two programs built from one vertex and one
 * fragment source; the second is compiled with KEYED, so it discards keyed texels. The constructor
 * compiles both programs, makes a shared quad index buffer, a stream vertex array and the
 * framebuffer, then clears it. DrawScene deletes freed chunks, streams this frame's sky, opaque
 * and keyed quads into one buffer, and uploads changed chunk meshes into their own vertex arrays.
 * It then draws the opaque quads, then the keyed ones, and last the sky with an equal depth test.
 * DrawSingleQuads reuses the stream buffer and the keyed program, with one draw per quad. After
 * ContextLost every GL name is zero and ok_ stays false, so both drawing methods return at once.
 */
#include "render/gl/GlDevice.h"

#ifndef RW3D_GLES
#include <QOpenGLContext>
#endif
#include <algorithm>
#include <cstdio>
#include <string>

namespace rw {

namespace {

// Attribute locations 0 to 3 match SetupAttributes. Layer and flags arrive as two integer bytes.
// With flag bit 0 set, the vertex colour is used as given, clamped to 0..1. Otherwise the vertex
// light plus uGlobal is divided by 100: 30 plus 70 gives full brightness, and 30 plus 20 gives
// 0.5. Setting z to w makes the depth after the divide exactly 1, the cleared depth.
const char* kWorldVs = R"(layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec3 aLight;
layout(location = 3) in uvec2 aLayerFlags;
uniform mat4 uMvp;
uniform vec3 uOffset;
uniform vec3 uGlobal;
uniform int uSkyLast;
out vec2 vUv;
out vec3 vCol;
flat out uint vLayer;
void main() {
    vUv = aUv;
    vLayer = aLayerFlags.x;
    if ((aLayerFlags.y & 1u) != 0u) vCol = clamp(aLight, 0.0, 1.0);
    else vCol = clamp((aLight + uGlobal) / 100.0, 0.0, 1.0);
    gl_Position = uMvp * vec4(aPos + uOffset, 1.0);
    // The sky box lies at the far end of the depth range, where only the
    // pixels that nothing else covered remain.
    if (uSkyLast == 1) gl_Position.z = gl_Position.w;
}
)";

// With uPanoMode 1 a single 2D panorama on unit 1 is sampled; otherwise layer vLayer of the sheet
// array on unit 0. The keyed build also drops layers above 2 (DrawSingleQuads marks non-sheet
// textures 255) and texels with alpha below 0.5. The output alpha is always 1.
const char* kWorldFs = R"(
in vec2 vUv;
in vec3 vCol;
flat in uint vLayer;
uniform sampler2DArray uSheets;
uniform sampler2D uPano;
uniform int uPanoMode;
out vec4 fragColor;
void main() {
    vec4 t;
    if (uPanoMode == 1) {
        t = texture(uPano, vUv);
    } else {
#ifdef KEYED
        if (vLayer > 2u) discard;
#endif
        t = texture(uSheets, vec3(vUv, float(vLayer)));
    }
#ifdef KEYED
    if (t.a < 0.5) discard;  // the purple of the sheets
#endif
    fragColor = vec4(t.rgb * vCol, 1.0);
}
)";

}  // namespace

// Both stages are compiled before either result is checked. A compile failure prints the driver's
// log, truncated to 2048 bytes, to stderr. A link failure returns 0 without a log.
unsigned CompileGlProgram(GlFunctions& gl, const char* vs, const char* fs) {
    auto shader = [&](GLenum type, const char* src) -> unsigned {
        unsigned s = gl.glCreateShader(type);
        gl.glShaderSource(s, 1, &src, nullptr);
        gl.glCompileShader(s);
        GLint okc = 0;
        gl.glGetShaderiv(s, GL_COMPILE_STATUS, &okc);
        if (!okc) {
            char log[2048];
            gl.glGetShaderInfoLog(s, sizeof log, nullptr, log);
            std::fprintf(stderr, "shader: %s\n", log);
            gl.glDeleteShader(s);
            return 0;
        }
        return s;
    };
    unsigned v = shader(GL_VERTEX_SHADER, vs), f = shader(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) return 0;
    unsigned p = gl.glCreateProgram();
    gl.glAttachShader(p, v);
    gl.glAttachShader(p, f);
    gl.glLinkProgram(p);
    // The shaders are only flagged for deletion here; the linked program keeps them until it is
    // deleted itself.
    gl.glDeleteShader(v);
    gl.glDeleteShader(f);
    GLint okl = 0;
    gl.glGetProgramiv(p, GL_LINK_STATUS, &okl);
    if (!okl) {
        gl.glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Needs a current context. On the desktop, without one the device is marked lost and ok_ stays
// false. If either program fails to compile, the constructor returns before any buffer or the
// framebuffer exists, so ok_ stays false as well.
GlDevice::GlDevice(int width, int height) {
#ifndef RW3D_GLES
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context) {
        lost_ = true;
        return;
    }
    // Qt may destroy the context under us (a widget's context goes with its
    // window); the objects named below go with it.
    contextWatch_ = QObject::connect(context, &QOpenGLContext::aboutToBeDestroyed, [this] { ContextLost(); });
#endif
    initializeOpenGLFunctions();
    auto compile = [&](const char* vs, const char* fs) { return CompileGlProgram(*this, vs, fs); };
    const std::string vs = std::string(kGlslVersion) + kWorldVs;
    const std::string opaqueFs = std::string(kGlslVersion) + kWorldFs;
    // The define has to follow the version line, because #version must come first in a shader.
    const std::string keyedFs = std::string(kGlslVersion) + "#define KEYED\n" + kWorldFs;
    // Slot 0 is the opaque program and slot 1 the keyed one. The sampler units are set once per
    // program, because uniform values stay with the program: sheets on unit 0, panoramas on unit
    // 1.
    for (int k = 0; k < 2; ++k) {
        WorldProgram& w = progs_[k];
        w.id = compile(vs.c_str(), (k ? keyedFs : opaqueFs).c_str());
        if (!w.id) return;
        w.uMvp = glGetUniformLocation(w.id, "uMvp");
        w.uOffset = glGetUniformLocation(w.id, "uOffset");
        w.uGlobal = glGetUniformLocation(w.id, "uGlobal");
        w.uPanoMode = glGetUniformLocation(w.id, "uPanoMode");
        w.uSkyLast = glGetUniformLocation(w.id, "uSkyLast");
        glUseProgram(w.id);
        glUniform1i(glGetUniformLocation(w.id, "uSheets"), 0);
        glUniform1i(glGetUniformLocation(w.id, "uPano"), 1);
    }
    cur_ = &progs_[1];
    glUseProgram(0);

    glGenBuffers(1, &ibo_);
    glGenBuffers(1, &frameIbo_);
    // dynVao_ records the attribute layout over dynVbo_ and, since the element binding is part of
    // vertex array state, ibo_ as its index buffer. drawStream therefore never binds indices
    // itself.
    glGenVertexArrays(1, &dynVao_);
    glGenBuffers(1, &dynVbo_);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    SetupAttributes();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBindVertexArray(0);
    // Prebuilds indices for 4096 quads, which is 24576 indices.
    EnsureIndices(4096);

    width_ = width;
    height_ = height;
    ok_ = MakeFramebuffer();
    Clear();
}

// Disconnecting first keeps the lambda from reaching a dying device. When the context was lost,
// its names are already gone and nothing is deleted. Otherwise the context must still be current
// here.
GlDevice::~GlDevice() {
#ifndef RW3D_GLES
    QObject::disconnect(contextWatch_);
#endif
    if (lost_) return;
    for (auto& [id, g] : chunks_) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
    }
    FreeFramebuffer();
    if (sheets_) glDeleteTextures(1, &sheets_);
    for (unsigned& t : panoramas_)
        if (t) glDeleteTextures(1, &t);
    glDeleteBuffers(1, &dynVbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteBuffers(1, &frameIbo_);
    glDeleteVertexArrays(1, &dynVao_);

    for (auto& w : progs_)
        if (w.id) glDeleteProgram(w.id);
}

// The lost_ guard makes a second call do nothing. Names are zeroed rather than deleted, because
// they belong to the context being destroyed.
void GlDevice::ContextLost() {
    if (lost_) return;
    lost_ = true;
    ok_ = false;
#ifndef RW3D_GLES
    QObject::disconnect(contextWatch_);
#endif
    // The names belong to the dying context: forget them, never use them.
    chunks_.clear();
    fbo_ = colorTex_ = depthRb_ = 0;
    for (WorldProgram& w : progs_) w = WorldProgram{};
    sheets_ = 0;
    for (unsigned& t : panoramas_) t = 0;
    dynVao_ = dynVbo_ = ibo_ = frameIbo_ = 0;
    frameIboCapacity_ = iboQuads_ = dynCapacity_ = 0;
    std::fprintf(stderr, "realmwright3d: the OpenGL context was destroyed; the game runs on without drawing\n");
    if (onContextLost) onContextLost();
}

// Leaves the new framebuffer bound. The result is true only when the driver reports it complete,
// and the constructor and Resize take ok_ from it.
bool GlDevice::MakeFramebuffer() {
    glGenTextures(1, &colorTex_);
    glBindTexture(GL_TEXTURE_2D, colorTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenRenderbuffers(1, &depthRb_);
    glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorTex_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void GlDevice::FreeFramebuffer() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (colorTex_) glDeleteTextures(1, &colorTex_);
    if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
    fbo_ = colorTex_ = depthRb_ = 0;
}

// The same size does nothing. ok_ also requires both programs, because the constructor may have
// stopped before compiling them while the framebuffer can still be made here.
void GlDevice::Resize(int width, int height) {
    if (lost_ || (width == width_ && height == height_)) return;
    FreeFramebuffer();
    width_ = width;
    height_ = height;
    ok_ = MakeFramebuffer() && progs_[0].id && progs_[1].id;
    Clear();
}

// Works on whatever vertex array and array buffer are bound. Attribute 3 uses the integer pointer,
// so layer and the following flags byte reach the shader as unsigned integers, not floats. It
// reads two bytes from the layer offset, so flags must directly follow layer in SceneVertex.
void GlDevice::SetupAttributes() {
    const GLsizei stride = sizeof(SceneVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SceneVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SceneVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(SceneVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribIPointer(3, 2, GL_UNSIGNED_BYTE, stride, reinterpret_cast<void*>(offsetof(SceneVertex, layer)));
}

// Grows to at least double the current size: with 4096 quads, a request for 5000 builds 8192
// quads, which is 49152 indices. Each quad's vertices b to b+3 form the triangles (b, b+1, b+2)
// and (b+2, b+1, b+3), so its four vertices are in strip order.
void GlDevice::EnsureIndices(size_t quads) {
    if (quads <= iboQuads_) return;
    size_t n = std::max(quads, iboQuads_ * 2);
    std::vector<uint32_t> idx(n * 6);
    for (size_t q = 0; q < n; ++q) {
        const uint32_t b = uint32_t(q * 4);
        uint32_t* p = &idx[q * 6];
        p[0] = b; p[1] = b + 1; p[2] = b + 2;
        p[3] = b + 2; p[4] = b + 1; p[5] = b + 3;
    }
    // Unbinding the vertex array first keeps this element binding from replacing the index buffer
    // recorded in a chunk's or the stream's vertex array.
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
    iboQuads_ = n;
}

// Vertex array and buffer are made on the first upload only. Later uploads replace the whole
// vertex list. The stored version lets DrawScene skip meshes that did not change. The chunk's
// vertex array records no index buffer; drawChunk binds frameIbo_ for each draw.
void GlDevice::Upload(GpuChunk& g, const ChunkMesh& m) {
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        SetupAttributes();
        glBindVertexArray(0);
    }
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.verts.size() * sizeof(SceneVertex)), m.verts.data(), GL_STATIC_DRAW);
    g.version = m.version;
}

// Does nothing without a framebuffer (lost, or never made). The depth mask must be on, or the
// depth clear is ignored. Depth is cleared to 1, which the sky's equal test relies on.
void GlDevice::Clear() {
    if (!fbo_) return;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (onClear) onClear();
}

// kind picks the array layer, 0 to 2. The 2048 by 2048 by 3 array is allocated on the first
// non-null image, even one of another size. Images of any other size are then ignored. A maximum
// level of 0 makes the texture complete without mipmaps.
void GlDevice::SetSheet(int kind, const Image* image) {
    if (lost_ || kind < 0 || kind > 2) return;
    if (!image) return;  // the texture stays until replaced; nothing draws without all three
    if (!sheets_) {
        glGenTextures(1, &sheets_);
        glBindTexture(GL_TEXTURE_2D_ARRAY, sheets_);
        glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, 2048, 2048, 3, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
    }
    if (image->width != 2048 || image->height != 2048) return;
    glBindTexture(GL_TEXTURE_2D_ARRAY, sheets_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, kind, 2048, 2048, 1, GL_RGBA, GL_UNSIGNED_BYTE, image->rgba.data());
}

// n 1 to 6 maps to slot n-1, and a null image deletes that slot. Each upload reallocates the
// texture, so panoramas may differ in size.
void GlDevice::SetPanorama(int n, const Image* image) {
    if (lost_ || n < 1 || n > 6) return;
    unsigned& t = panoramas_[n - 1];
    if (!image) {
        if (t) glDeleteTextures(1, &t);
        t = 0;
        return;
    }
    if (!t) glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image->width, image->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image->rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
}

void GlDevice::DrawScene(const SceneFrame& f) {
    if (!ok_) return;
    if (beforeDraw) beforeDraw();
    drawCalls_ = 0;
    // Freed chunks lose their GL objects before this frame's chunks are uploaded; ids not held are
    // skipped.
    for (uint64_t id : f.freedChunks) {
        auto it = chunks_.find(id);
        if (it == chunks_.end()) continue;
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        chunks_.erase(it);
    }
    // This frame's quads (the sky box, the opaque ones, the keyed ones) share
    // one stream buffer.
    std::vector<SceneVertex> sky;
    // Sky vertices get the frame's sky colour and the direct-colour flag, so global light does not
    // change them.
    sky.reserve(f.sky.size() * 4);
    for (const Quad& q : f.sky)
        for (const QuadVertex& v : q.v) {
            SceneVertex s;
            s.x = v.x; s.y = v.y; s.z = v.z; s.u = v.u; s.v = v.v;
            s.r = f.skyColour[0]; s.g = f.skyColour[1]; s.b = f.skyColour[2];
            s.flags = SceneVertex::FlagDirectColour;
            sky.push_back(s);
        }
    // Counts are in quads of four vertices. The stream holds sky at quad 0, opaque quads from
    // skyQuads, and keyed quads after those. Because the shared index pattern gives quad q the
    // vertices 4q to 4q+3, drawing from quad q reads the right vertices. With 2 sky and 10 opaque
    // quads, the keyed quads start at quad 12, index 72, byte 288.
    const size_t skyQuads = sky.size() / 4, opaqueQuads = f.opaqueQuads.size() / 4, keyedQuads = f.quads.size() / 4;
    const size_t total = (sky.size() + f.opaqueQuads.size() + f.quads.size());
    if (total) {
        EnsureIndices(total / 4);
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
        const size_t bytes = total * sizeof(SceneVertex);
        // Capacity grows to at least double. Calling glBufferData with null each frame gives fresh
        // storage, so the copy need not wait on earlier draws that still read the old data.
        if (bytes > dynCapacity_) dynCapacity_ = std::max(bytes, dynCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(dynCapacity_), nullptr, GL_STREAM_DRAW);
        size_t at = 0;
        for (const std::vector<SceneVertex>* part : {static_cast<const std::vector<SceneVertex>*>(&sky), &f.opaqueQuads, &f.quads}) {
            if (part->empty()) continue;
            glBufferSubData(GL_ARRAY_BUFFER, GLsizeiptr(at), GLsizeiptr(part->size() * sizeof(SceneVertex)), part->data());
            at += part->size() * sizeof(SceneVertex);
        }
    }
    // The chunks' opaque and keyed ranges are index positions into this buffer, which is 4 bytes
    // per index.
    if (!f.indices.empty()) {
        glBindVertexArray(0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, frameIbo_);
        const size_t bytes = f.indices.size() * 4;
        if (bytes > frameIboCapacity_) frameIboCapacity_ = std::max(bytes, frameIboCapacity_ * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(frameIboCapacity_), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(bytes), f.indices.data());
    }
    // operator[] creates an entry for a new mesh id; its zero vertex array forces the first
    // upload. All uploads happen before any draw.
    for (const ChunkDraw& d : f.chunks) {
        GpuChunk& g = chunks_[d.mesh->id];
        if (g.version != d.mesh->version || !g.vao) Upload(g, *d.mesh);
    }
    // first is an index position, so its byte offset is first times 4. frameIbo_ is bound after
    // the vertex array, which stores it in that chunk's vertex array. uOffset moves the chunk in x
    // and z only.
    auto drawChunk = [&](const ChunkDraw& d, uint32_t first, uint32_t count) {
        if (!count) return;
        const GpuChunk& g = chunks_[d.mesh->id];
        glUniform3f(cur_->uOffset, d.offsetX, 0, d.offsetZ);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, frameIbo_);
        glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT, reinterpret_cast<void*>(size_t(first) * 4));
        ++drawCalls_;
    };
    auto drawStream = [&](size_t firstQuad, size_t quads) {
        if (!quads) return;
        glUniform3f(cur_->uOffset, 0, 0, 0);
        glBindVertexArray(dynVao_);
        glDrawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_INT, reinterpret_cast<void*>(firstQuad * 6 * 4));
        ++drawCalls_;
    };
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, sheets_);

    // Opaque pictures nearest first (hidden pixels are then never shaded),
    // then the colour-keyed ones; the cached blocks before what was built now,
    // which keeps its drawing order.
    UseWorldProgram(0, f.viewProj, f.lightPercent);
    for (const ChunkDraw& d : f.chunks) drawChunk(d, d.opaqueFirst, d.opaqueCount);
    drawStream(skyQuads, opaqueQuads);
    UseWorldProgram(1, f.viewProj, f.lightPercent);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    for (const ChunkDraw& d : f.chunks) drawChunk(d, d.keyedFirst, d.keyedCount);
    drawStream(skyQuads + opaqueQuads, keyedQuads);

    // The sky box, drawn first without depth by the description, comes last
    // where nothing covers it: the same picture without shading hidden sky.
    if (!f.sky.empty()) {
        // The shader puts sky depth at 1, so with the equal test only pixels still at the cleared
        // depth take sky, and depth writes stay off. Sky quad k sits at quad k of the stream, so
        // it is drawn from index 6k. Sky quads without a loaded panorama in slots 1 to 6 are
        // skipped.
        glDepthFunc(GL_EQUAL);
        glDepthMask(GL_FALSE);
        glUniform1i(cur_->uPanoMode, 1);
        glUniform1i(cur_->uSkyLast, 1);
        glUniform3f(cur_->uOffset, 0, 0, 0);
        glBindVertexArray(dynVao_);
        glActiveTexture(GL_TEXTURE1);
        for (size_t k = 0; k < f.sky.size(); ++k) {
            const int n = f.sky[k].texture - TexPanoramaBase;
            if (n < 1 || n > 6 || !panoramas_[n - 1]) continue;
            glBindTexture(GL_TEXTURE_2D, panoramas_[n - 1]);
            glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, reinterpret_cast<void*>(k * 6 * 4));
            ++drawCalls_;
        }
        // Uniforms and depth state go back to the world defaults for later draws.
        glUniform1i(cur_->uPanoMode, 0);
        glUniform1i(cur_->uSkyLast, 0);
        glActiveTexture(GL_TEXTURE0);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
    }
    glBindVertexArray(0);
    glUseProgram(0);
}

// Each viewProj.m[i] is passed as GL column i, so every column's third entry becomes 2z minus w.
// The clip depth z over w in 0..1 then becomes 2(z/w) minus 1: 0 gives -1, 0.5 gives 0, and 1
// gives 1.
void GlDevice::UseWorldProgram(int keyed, const Mat4& viewProj, const std::array<int, 3>& light) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    cur_ = &progs_[keyed ? 1 : 0];
    glUseProgram(cur_->id);
    // World to GL clip space: the device's depth 0..1 becomes -1..1.
    float m[16];
    for (int i = 0; i < 4; ++i) {
        const auto& r = viewProj.m[size_t(i)];
        m[i * 4 + 0] = float(r[0]);
        m[i * 4 + 1] = float(r[1]);
        m[i * 4 + 2] = float(2 * r[2] - r[3]);
        m[i * 4 + 3] = float(r[3]);
    }
    glUniformMatrix4fv(cur_->uMvp, 1, GL_FALSE, m);
    glUniform3f(cur_->uGlobal, float(light[0]), float(light[1]), float(light[2]));
    glUniform3f(cur_->uOffset, 0, 0, 0);
    glUniform1i(cur_->uPanoMode, 0);
    glUniform1i(cur_->uSkyLast, 0);
}

// Uses the keyed program with global light 100. Every vertex has the direct-colour flag, so only
// each quad's own colour counts. Non-sheet textures get layer 255, which the keyed shader discards
// unless the quad is a panorama. drawCalls_ now counts these calls.
void GlDevice::DrawSingleQuads(const Mat4& viewProj, const std::vector<SingleQuad>& quads) {
    if (!ok_) return;
    if (beforeDraw) beforeDraw();
    UseWorldProgram(1, viewProj, {100, 100, 100});
    std::vector<SceneVertex> verts(quads.size() * 4);
    for (size_t k = 0; k < quads.size(); ++k) {
        const SingleQuad& s = quads[k];
        for (size_t i = 0; i < 4; ++i) {
            SceneVertex& v = verts[k * 4 + i];
            const QuadVertex& p = s.q.v[i];
            v.x = p.x; v.y = p.y; v.z = p.z; v.u = p.u; v.v = p.v;
            v.r = s.colour[0]; v.g = s.colour[1]; v.b = s.colour[2];
            v.layer = s.q.texture >= 0 && s.q.texture <= 2 ? uint8_t(s.q.texture) : uint8_t(255);
            v.flags = SceneVertex::FlagDirectColour;
        }
    }
    // Must come before binding dynVao_, because EnsureIndices unbinds the vertex array.
    EnsureIndices(quads.size());
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    const size_t bytes = verts.size() * sizeof(SceneVertex);
    if (bytes > dynCapacity_) dynCapacity_ = std::max(bytes, dynCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(dynCapacity_), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), verts.data());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, sheets_);
    glActiveTexture(GL_TEXTURE1);
    // Starting at -1 makes the first quad always set depth state and uPanoMode. Texture binds are
    // skipped while the same panorama repeats.
    int depth = -1, pano = -1, bound = -1;
    drawCalls_ = 0;
    for (size_t k = 0; k < quads.size(); ++k) {
        const SingleQuad& s = quads[k];
        if (int(s.depth) != depth) {
            depth = s.depth;
            if (depth) {
                glEnable(GL_DEPTH_TEST);
                glDepthFunc(GL_LEQUAL);
                glDepthMask(GL_TRUE);
            } else {
                glDisable(GL_DEPTH_TEST);
                glDepthMask(GL_FALSE);
            }
        }
        // Only textures above TexPanoramaBase are panoramas; those not loaded in slots 1 to 6 are
        // skipped without drawing.
        const bool isPano = s.q.texture > TexPanoramaBase;
        if (isPano) {
            const int n = s.q.texture - TexPanoramaBase;
            if (n < 1 || n > 6 || !panoramas_[n - 1]) continue;
            if (bound != n) {
                glBindTexture(GL_TEXTURE_2D, panoramas_[n - 1]);
                bound = n;
            }
        }
        if (int(isPano) != pano) {
            pano = isPano;
            glUniform1i(cur_->uPanoMode, pano);
        }
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_INT, reinterpret_cast<void*>(k * 6 * 4));
        ++drawCalls_;
    }
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace rw
