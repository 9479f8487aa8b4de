// OpenGL object owners.
#include "backends/gl_objects.h"

#include <utility>

#include "backends/shaders.h"

namespace gw::gl {

namespace {

// Wraps OpenGL handles in owners that create them on request and delete them on destruction, with
// 0 meaning that nothing is held. Shader sources go through compile() into a linked Program, whose
// uniform locations are then cached by name. Meshes record their buffers and attributes in a
// vertex array, so a draw call only has to bind that. Textures and render targets set their
// sampling state when they are made. All of this works on the current context's global bindings,
// so the order of the bind calls matters, and most methods leave their object bound.
GLuint compile(GLenum stage, const char* body, std::string& error) {
    // GL joins the three strings into one source, and the null lengths mean each ends at its zero
    // byte. The version line has to be first, as GLSL allows only comments and blanks before it.
    const char* parts[3] = {shaderVersionLine(), shaders::kPrelude, body};
    GLuint s = glCreateShader(stage);
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

// A failed compile leaves id_ as it was. A failed link returns false with id_ already set, and the
// destructor frees that program.
bool Program::build(const char* vertex, const char* fragment, std::string& error) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex, error);
    if (!vs) return false;
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    id_ = glCreateProgram();
    glAttachShader(id_, vs);
    glAttachShader(id_, fs);
    glLinkProgram(id_);
    // Deleting an attached shader only marks it; the driver keeps it until the program itself is
    // deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(id_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(id_, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        return false;
    }
    return true;
}

// Looks the name up once and remembers the answer, -1 included, so a missing uniform is not asked
// for again. The locations belong to the linked program, so build() has to come first.
GLint Program::uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint loc = glGetUniformLocation(id_, name);
    uniforms_.emplace(name, loc);
    return loc;
}

Mesh::~Mesh() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    // A list borrowed through attachIndices() is left for its owner to delete.
    if (ibo_ && ownsIndices_) glDeleteBuffers(1, &ibo_);
}

// Swaps instead of freeing, so the other mesh takes this one's old handles and deletes them when
// it dies. ownsIndices_ has to travel with ibo_, or a borrowed buffer would be deleted. The move
// constructor calls this on empty members, which leaves its source empty.
Mesh& Mesh::operator=(Mesh&& o) noexcept {
    std::swap(vao_, o.vao_);
    std::swap(vbo_, o.vbo_);
    std::swap(ibo_, o.ibo_);
    std::swap(ownsIndices_, o.ownsIndices_);
    std::swap(indexCount_, o.indexCount_);
    std::swap(vertexCapacity_, o.vertexCapacity_);
    std::swap(dynamic_, o.dynamic_);
    return *this;
}

void Mesh::create(const VertexLayout& layout, const void* vertices, std::size_t vertexBytes,
                  const std::uint32_t* indices, std::size_t indexCount, bool dynamic) {
    dynamic_ = dynamic;
    glGenVertexArrays(1, &vao_);
    // The array object is bound first because it records the attribute pointers and the index
    // buffer bound below.
    glBindVertexArray(vao_);
    glGenBuffers(1, &vbo_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), vertices,
                 dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    vertexCapacity_ = vertexBytes;
    // GL wants bytes: a stride of 8 floats becomes 32, and an attribute at float 3 starts at byte
    // 12.
    const auto stride = static_cast<GLsizei>(layout.strideFloats * sizeof(float));
    for (const auto& a : layout.attributes) {
        glEnableVertexAttribArray(a.location);
        glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(a.offsetFloats * sizeof(float)));
    }
    // Without indices indexCount_ stays 0 and draw() draws nothing; such a mesh is drawn with
    // drawArrays().
    if (indices && indexCount) {
        glGenBuffers(1, &ibo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indexCount * sizeof(std::uint32_t)), indices,
                     GL_STATIC_DRAW);
        indexCount_ = indexCount;
    }
    // Unbound so that a later index buffer bind elsewhere cannot change what this mesh recorded.
    glBindVertexArray(0);
}

// Frees the mesh's own list, if it has one, and borrows the given one, which must outlive its use
// here. Binding it while the array object is bound is what makes later draws read it.
void Mesh::attachIndices(GLuint ibo, std::size_t count) {
    if (ibo_ && ownsIndices_) glDeleteBuffers(1, &ibo_);
    ibo_ = ibo;
    ownsIndices_ = false;
    indexCount_ = count;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBindVertexArray(0);
}

// Writes into the existing store and never grows it; offset plus size must stay within what was
// allocated, or GL rejects the write.
void Mesh::updateVertices(const void* vertices, std::size_t bytes, std::size_t offsetBytes) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offsetBytes),
                    static_cast<GLsizeiptr>(bytes), vertices);
}

void Mesh::replaceVertices(const void* vertices, std::size_t bytes) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Growing allocates twice what is needed: with room for 1000 bytes, a request for 1200 makes a
    // store of 2400, so later lists up to that size need no new one. The old contents are dropped,
    // which is fine as the caller replaces them all.
    if (bytes > vertexCapacity_) {
        vertexCapacity_ = bytes * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_), nullptr,
                     dynamic_ ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices);
}

void Mesh::draw(GLenum mode) const {
    drawRange(indexCount_, mode);
}

// Draws from the first index; the count is not checked against indexCount_.
void Mesh::drawRange(std::size_t count, GLenum mode) const {
    glBindVertexArray(vao_);
    glDrawElements(mode, static_cast<GLsizei>(count), GL_UNSIGNED_INT, nullptr);
}

void Mesh::drawIndices(std::size_t first, std::size_t count) const {
    glBindVertexArray(vao_);
    // With an index buffer bound the last argument is a byte offset: first = 6 starts at byte 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(first * sizeof(std::uint32_t)));
}

void Mesh::drawArrays(std::size_t vertexCount, GLenum mode) const {
    glBindVertexArray(vao_);
    glDrawArrays(mode, 0, static_cast<GLsizei>(vertexCount));
}

Texture::~Texture() {
    if (id_) glDeleteTextures(1, &id_);
}

// Can be called again on the same texture: the handle is kept and its picture and size are
// replaced.
void Texture::createRgba(int width, int height, const std::uint8_t* pixels, bool repeat,
                         bool mipmaps) {
    if (!id_) glGenTextures(1, &id_);
    width_ = width;
    height_ = height;
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    if (mipmaps) {
        // The smaller levels are computed from level 0, so this has to follow the upload.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    } else {
        // GL's default minifying filter expects mipmaps, and without them the texture would count
        // as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    }
}

void Texture::updateRgba(int x, int y, int width, int height, const std::uint8_t* pixels) {
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

// The level must already have been allocated, by createRgba() with mipmaps or by
// createRgbaLevels().
void Texture::updateRgbaLevel(int level, int x, int y, int width, int height,
                              const std::uint8_t* pixels) {
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, level, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

// Leaves the texture bound, since createRgbaLevels() uploads each level straight after this call.
void Texture::beginLevels(int width, int height, int levels) {
    if (!id_) glGenTextures(1, &id_);
    width_ = width;
    height_ = height;
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    levels > 1 ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    // Tells GL where the chain ends. With 4 levels from 256 texels (256, 128, 64, 32) the last is
    // 3; otherwise GL would expect levels down to 1x1.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
}

void Texture::updateRgbaFrom(int level, int x, int y, int width, int height,
                             const std::uint8_t* image, int imageWidth) {
    glBindTexture(GL_TEXTURE_2D, id_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // These make GL pick the rectangle out of the whole level without a copy. With x = 8, y = 4
    // and 64 texels a row, reading starts at texel 4 * 64 + 8 = 264.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, imageWidth);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, x);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, y);
    glTexSubImage2D(GL_TEXTURE_2D, level, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image);
    // Unpack settings are global, and the other uploads count on tightly packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
}

RenderTarget::~RenderTarget() {
    release();
}

// Zeroes the handles afterwards, so create() and the destructor can both call it without deleting
// twice.
void RenderTarget::release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteTextures(1, &depth_);
    if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
    fbo_ = color_ = depth_ = depthRb_ = 0;
}

// Drops any earlier target first, so it also serves for resizing. It ends with the default
// framebuffer bound, whether or not the new one is complete.
bool RenderTarget::create(int width, int height, bool depthOnly) {
    release();
    width_ = width;
    height_ = height;
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    if (depthOnly) {
        glGenTextures(1, &depth_);
        glBindTexture(GL_TEXTURE_2D, depth_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // Sampling then returns the result of a depth comparison instead of the depth; with linear
        // filtering, neighbouring results are blended.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
        const GLenum none = GL_NONE;
        // There is no colour attachment, so drawing and reading colour are turned off; desktop GL
        // 3.3 would otherwise call the framebuffer incomplete.
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    } else {
        glGenTextures(1, &color_);
        glBindTexture(GL_TEXTURE_2D, color_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
        // This depth is only tested against and not sampled, so a renderbuffer will do;
        // depthTexture() stays 0 for this kind.
        glGenRenderbuffers(1, &depthRb_);
        glBindRenderbuffer(GL_RENDERBUFFER, depthRb_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthRb_);
    }
    const bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

// Sets the viewport too, so whoever goes back to another framebuffer has to set its own.
void RenderTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, width_, height_);
}

Sampler::~Sampler() {
    if (id_) glDeleteSamplers(1, &id_);
}

// A bound sampler replaces all of the texture's sampling state, so the comparison mode has to be
// repeated here along with the filter.
void Sampler::createNearestShadow() {
    if (!id_) glGenSamplers(1, &id_);
    glSamplerParameteri(id_, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(id_, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(id_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(id_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(id_, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glSamplerParameteri(id_, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

}  // namespace gw::gl
